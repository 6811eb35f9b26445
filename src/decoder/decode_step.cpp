#include "decoder/decode_step.h"

#include <IL/il.h>

#include <limits>

namespace vm::decoder {

namespace {

using image::DecoderReply;
using image::DecoderStep;

// The queue is emptied with a bound, in case a broken library keeps answering.
constexpr int kMostQueuedErrors = 200;

// The first pending library error (0 for none), with the rest of the queue emptied: what the
// user is shown of a step.
unsigned TakeLibraryError() {
  const unsigned first = ilGetError();
  if (first == IL_NO_ERROR) return 0;
  for (int read = 0; read < kMostQueuedErrors; ++read) {
    if (ilGetError() == IL_NO_ERROR) break;
  }
  return first;
}

DecoderReply Failed(DecoderStep step, unsigned code) {
  DecoderReply reply;
  reply.step = step;
  reply.errorCode = code;
  return reply;
}

// Loads the picture with the format picked as the path loader picks it: by the extension, or
// else by the bytes; a file that is neither is the library's "invalid extension". Returns 0 when
// it loaded, else the code to show. A failed load always stops, even when the library left no
// code to show.
unsigned LoadFromMemory(const DecodeRequest& request) {
  if (request.file.size() > std::numeric_limits<ILuint>::max()) return IL_FILE_READ_ERROR;
  const auto size = static_cast<ILuint>(request.file.size());
  ILenum type = ilTypeFromExt(request.fileName.c_str());
  if (type == IL_TYPE_UNKNOWN) {
    type = ilDetermineTypeL(request.file.data(), size);
    // Its probes leave read errors behind that the path loader's probes of a file do not.
    TakeLibraryError();
    if (type == IL_TYPE_UNKNOWN) return IL_INVALID_EXTENSION;
  }
  if (ilLoadL(type, request.file.data(), size)) return 0;
  const unsigned code = TakeLibraryError();
  return code != 0 ? code : IL_UNKNOWN_ERROR;
}

}  // namespace

DecoderReply DecodeInMemory(const DecodeRequest& request) {
  unsigned code = 0;
  ilEnable(IL_ORIGIN_SET);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kOriginSet, code);
  ilOriginFunc(request.flip ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kOriginFunc, code);

  ILuint name = 0;
  ilGenImages(1, &name);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kGenImage, code);
  ilBindImage(name);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kBindImage, code);

  // After a load that succeeded, a pending code is the next step's, as it always was.
  if ((code = LoadFromMemory(request)) != 0) return Failed(DecoderStep::kLoad, code);

  ILint height = 0, width = 0;
  ilGetIntegerv(IL_IMAGE_HEIGHT, &height);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kHeight, code);
  ilGetIntegerv(IL_IMAGE_WIDTH, &width);
  if ((code = TakeLibraryError()) != 0) return Failed(DecoderStep::kWidth, code);

  DecoderReply reply;
  reply.width = width;
  reply.height = height;
  // Checked before the buffer is asked for: a picture the program would refuse costs nothing.
  const bool tooLarge =
      width <= 0 || height <= 0 ||
      (request.maxPixels != 0 &&
       static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > request.maxPixels);
  const std::uint64_t bytes =
      tooLarge ? 0 : static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4u;
  std::uint8_t* pixels = tooLarge || !request.pixelBuffer ? nullptr : request.pixelBuffer(bytes);
  if (pixels == nullptr) {
    reply.step = DecoderStep::kPixelBuffer;
    ilDeleteImages(1, &name);
    return reply;
  }
  const ILuint copied = ilCopyPixels(0, 0, 0, static_cast<ILuint>(width),
                                     static_cast<ILuint>(height), 1, IL_RGBA, IL_UNSIGNED_BYTE,
                                     pixels);
  if (copied == 0) {
    reply.step = DecoderStep::kCopyPixels;
    reply.errorCode = TakeLibraryError();
    ilDeleteImages(1, &name);
    return reply;
  }
  ilDeleteImages(1, &name);
  reply.pixelBytes = bytes;
  return reply;
}

}  // namespace vm::decoder
