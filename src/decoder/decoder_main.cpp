// The decoder helper: decodes one picture with the decoding library, inside resource limits and a
// system-call filter, and hands the RGBA pixels back in the shared pixel file. A picture that
// crashes or hangs the library costs this process only.
#include <IL/il.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "decoder/decode_step.h"
#include "decoder/sandbox.h"
#include "image/decoder_reply.h"

namespace {

using vm::image::DecoderReply;
using vm::image::DecoderStep;

// Exit codes of a helper that never got to decode; the program reads any exit without a reply
// as a helper that gave no usable answer.
constexpr int kBadArguments = 2, kLimitsRefused = 3, kFilterRefused = 4, kReplyLost = 5;

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The whole picture file, read before the filter closes the door; false on a read error or a
// file that does not fit in memory.
bool ReadPicture(int fd, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < 0) return false;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;  // the file got shorter: decode what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

// The shared pixel file, sized and mapped for the RGBA copy; it stays mapped until the end.
std::uint8_t* MapPixelFile(std::uint64_t bytes) {
  if (bytes == 0 || ::ftruncate(vm::image::kDecoderPixelFd, static_cast<off_t>(bytes)) != 0) {
    return nullptr;
  }
  // Populated at once: one call in place of a page fault for every page of the copy.
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                    vm::image::kDecoderPixelFd, 0);
  return at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever the starter let through beyond our three descriptors is not ours to hold.
  ::close_range(vm::image::kDecoderReplyFd + 1, ~0u, 0);
  std::uint64_t flip = 0, cpuSeconds = 0, addressSpace = 0, maxPixels = 0;
  if (argc != 1 + vm::image::kDecoderArguments || !ParseNumber(argv[2], flip) ||
      !ParseNumber(argv[3], cpuSeconds) || !ParseNumber(argv[4], addressSpace) ||
      !ParseNumber(argv[5], maxPixels)) {
    return kBadArguments;
  }
  if (!vm::decoder::ApplyResourceLimits({cpuSeconds, addressSpace})) return kLimitsRefused;

  DecoderReply reply;
  std::vector<std::uint8_t> file;
  if (!ReadPicture(vm::image::kDecoderPictureFd, file)) {
    // As the library says of a file it could not read through.
    reply.step = DecoderStep::kLoad;
    reply.errorCode = IL_FILE_READ_ERROR;
  }
  ::close(vm::image::kDecoderPictureFd);
  if (reply.step == DecoderStep::kDone) {
    ilInit();
    if (!vm::decoder::InstallSystemCallFilter()) return kFilterRefused;
    vm::decoder::DecodeRequest request;
    request.file = file;
    request.fileName = argv[1];
    request.flip = flip != 0;
    request.maxPixels = maxPixels;
    request.pixelBuffer = MapPixelFile;
    reply = vm::decoder::DecodeInMemory(request);
  }
  const auto record = vm::image::EncodeDecoderReply(reply);
  if (!WriteAll(vm::image::kDecoderReplyFd, record.data(), record.size())) return kReplyLost;
  // No clean-up: the process ends, and with it every mapping and the library's memory.
  ::_exit(0);
}
