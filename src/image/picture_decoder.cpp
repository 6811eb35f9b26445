#include "image/picture_decoder.h"

#include <IL/il.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "image/file_kind.h"
#include "image/header_resolution.h"
#include "platform/decimal_text.h"
#include "platform/file_replace.h"

namespace vm::image {

namespace {

constexpr const char* kConvertFailed = "Failed to Convert Image";
constexpr std::size_t kCopyChunkBytes = 1 << 20;

void Progress(const DecodeOptions& options, int percent) {
  if (options.progress) options.progress(percent);
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// Copies `from` to `to`. An older file at `to` is removed first and the new one is created
// exclusively without following links, so a link planted in the shared folder is never written
// through. A failed copy leaves no file behind; the library then reports that it cannot open it.
void CopyToTemporary(const std::string& from, const std::string& to) {
  ::unlink(to.c_str());
  // Only a regular file is copied; the open does not block, so a pipe under a picture's name
  // cannot hang the program.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return;
  }
  std::vector<char> chunk(kCopyChunkBytes);
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!platform::WriteAll(out, {chunk.data(), static_cast<std::size_t>(got)})) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
}

// A resolution of 0 (or one a header made unreadable) would give an endless print size.
void KeepResolutionUsable(float& dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) dpi = kDefaultDpi;
}

// One library step: the check after it says whether loading goes on.
bool StepOk(const DecodeOptions& options) { return CheckLibraryError(options.messages) == 0; }

std::string TooLargeMessage(int width, int height, std::uint64_t needed) {
  return "The picture is too large to load: " + std::to_string(width) + " x " +
         std::to_string(height) + " pixels need " +
         platform::FixedDecimal(static_cast<double>(needed) / 1e9, 1) + " GB of memory.";
}

}  // namespace

std::string TemporaryCopyPath(const std::string& sharedFolder, const std::string& path,
                              const std::string& tag) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return sharedFolder + "/Vtemp" + (tag.empty() ? "" : "." + tag) + extension;
}

std::string WithoutQuotes(const std::string& path) {
  const std::size_t first = path.find_first_not_of('"');
  if (first == std::string::npos) return "";
  const std::size_t last = path.find_last_not_of('"');
  return path.substr(first, last - first + 1);
}

std::uint64_t PictureBytes(std::int64_t width, std::int64_t height, std::uint64_t bytesPerPixel) {
  if (width <= 0 || height <= 0) return 0;
  std::uint64_t pixels = 0, bytes = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(width),
                             static_cast<std::uint64_t>(height), &pixels) ||
      __builtin_mul_overflow(pixels, bytesPerPixel, &bytes)) {
    return 0;
  }
  return bytes;
}

bool DecodePicture(const DecodeOptions& options, const std::string& path, SourceImage& picture) {
  const std::string temporary = TemporaryCopyPath(options.sharedFolder, path, options.copyTag);
  CopyToTemporary(path, temporary);

  ilEnable(IL_ORIGIN_SET);
  if (!StepOk(options)) return false;
  ilOriginFunc(options.flip ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);
  if (!StepOk(options)) return false;

  if (options.libraryImage != nullptr && *options.libraryImage != 0) {
    ilDeleteImages(1, options.libraryImage);
    *options.libraryImage = 0;
  }
  ILuint name = 0;
  ilGenImages(1, &name);
  if (options.libraryImage != nullptr) *options.libraryImage = name;
  if (!StepOk(options)) return false;
  ilBindImage(name);
  if (!StepOk(options)) return false;

  const ILboolean loaded = ilLoadImage(temporary.c_str());
  ::unlink(temporary.c_str());
  if (!loaded) {
    // A failed load always stops, even when the library left no error code to show.
    if (CheckLibraryError(options.messages) == 0) {
      ShowLoaderError(options.messages, LibraryErrorText(IL_UNKNOWN_ERROR));
    }
    return false;
  }

  ILint height = 0, width = 0;
  ilGetIntegerv(IL_IMAGE_HEIGHT, &height);
  if (!StepOk(options)) return false;
  ilGetIntegerv(IL_IMAGE_WIDTH, &width);
  if (!StepOk(options)) return false;

  // Everything the picture will need is checked before anything is allocated, so a picture too
  // large for this machine leaves the loaded one as it was.
  const std::uint64_t needed = PictureBytes(width, height, kLoadedBytesPerPixel);
  const std::uint64_t limit =
      options.memoryLimitBytes != 0 ? options.memoryLimitBytes : PhysicalMemoryBytes();
  const std::uint64_t inkBytes = PictureBytes(width, height, kInkBytesPerPixel);
  if (needed == 0 || needed > limit || inkBytes > std::numeric_limits<std::size_t>::max()) {
    ShowLoaderError(options.messages, TooLargeMessage(width, height, needed));
    return false;
  }
  SourceImage next;
  try {
    next.inkImage.assign(static_cast<std::size_t>(inkBytes), 0);
  } catch (const std::bad_alloc&) {
    ShowLoaderError(options.messages, TooLargeMessage(width, height, needed));
    return false;
  }
  Progress(options, 5);

  const ILuint copied = ilCopyPixels(0, 0, 0, static_cast<ILuint>(width),
                                     static_cast<ILuint>(height), 1, IL_RGBA, IL_UNSIGNED_BYTE,
                                     next.inkImage.data());
  if (copied == 0) {
    ShowLoaderWarning(options.messages, kConvertFailed);
    CheckLibraryError(options.messages);
    ::unlink(temporary.c_str());
    return false;
  }
  Progress(options, 25);
  // The pixels are ours now; the library's copy would only hold memory the colour steps need.
  ilDeleteImages(1, &name);
  if (options.libraryImage != nullptr) *options.libraryImage = 0;

  next.width = width;
  next.height = height;
  ReadResolutionForPath(path, next.xResolution, next.yResolution);
  KeepResolutionUsable(next.xResolution);
  KeepResolutionUsable(next.yResolution);
  next.fileXResolution = next.xResolution;
  next.fileYResolution = next.yResolution;
  next.fileKind = FileKindOf(path);
  next.printWidth = 72.0f * static_cast<float>(width) / next.xResolution;
  next.printHeight = 72.0f * static_cast<float>(height) / next.yResolution;
  next.path = path;
  picture = std::move(next);
  return true;
}

}  // namespace vm::image
