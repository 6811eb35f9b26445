#include "image/picture_decoder.h"

#include <IL/il.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "image/file_kind.h"
#include "image/header_resolution.h"
#include "platform/decimal_text.h"
#include "platform/file_replace.h"

namespace vm::image {

namespace {

constexpr const char* kConvertFailed = "Failed to Convert Image";

void Progress(const DecodeOptions& options, int percent) {
  if (options.progress) options.progress(percent);
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// Each try takes another random name; this many taken in a row is someone filling the folder.
constexpr int kCopyNameTries = 100;
constexpr std::size_t kRandomNameChars = 6;
constexpr std::string_view kCopyPrefix = "Vtemp.";

std::string RandomNamePart() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomNameChars];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // The clock and a count still keep names apart; the exclusive creation, not the name, is what
    // keeps other files out.
    static std::uint64_t count = 0;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
                          static_cast<std::uint64_t>(now.tv_nsec) ^
                          ++count * 0x9E3779B97F4A7C15u;
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mixed);
      mixed = mixed >> 8 | mixed << 56;
    }
  }
  std::string part;
  for (const unsigned char byte : bytes) part += kAlphabet[byte % kAlphabet.size()];
  return part;
}

// A new file for the copy in the shared folder. It is created exclusively and never through a
// link, so a name already taken, by a stale copy, a planted file or a link, is passed over for
// another and never read or written. Returns the open file and its path, or -1.
int CreateCopyFile(const DecodeOptions& options, const std::string& picture, std::string& path) {
  for (int attempt = 0; attempt < kCopyNameTries; ++attempt) {
    const std::string random =
        options.copyNameRandom ? options.copyNameRandom() : RandomNamePart();
    const std::string candidate =
        options.sharedFolder + "/" + TemporaryCopyName(picture, random);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Copies the picture to a temporary copy of its own and returns the copy's path, or an empty path
// when any step failed (nothing is then left behind). Only a regular file is copied; the open does
// not block, so a pipe under a picture's name cannot hang the program.
std::string CopyToTemporary(const DecodeOptions& options, const std::string& from) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return {};
  struct stat info {};
  std::string to;
  const int out = ::fstat(in, &info) == 0 && S_ISREG(info.st_mode)
                      ? CreateCopyFile(options, from, to)
                      : -1;
  if (out < 0) {
    ::close(in);
    return {};
  }
  bool ok = platform::CopyContents(in, out) == 0;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    return {};
  }
  return to;
}

// The temporary copy goes as soon as the library has read it, and on every way out before that.
class TemporaryCopy {
 public:
  explicit TemporaryCopy(std::string path) : path_(std::move(path)) {}
  ~TemporaryCopy() { remove(); }
  TemporaryCopy(const TemporaryCopy&) = delete;
  TemporaryCopy& operator=(const TemporaryCopy&) = delete;

  const std::string& path() const { return path_; }
  void remove() {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
  }

 private:
  std::string path_;
};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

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

std::string TemporaryCopyName(const std::string& path, std::string_view random) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return std::string(kCopyPrefix) + std::to_string(::getpid()) + "-" + std::string(random) +
         extension;
}

std::optional<pid_t> TemporaryCopyOwner(std::string_view fileName) {
  if (fileName.size() < kCopyPrefix.size()) return std::nullopt;
  for (std::size_t i = 0; i < kCopyPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(fileName[i])) !=
        std::tolower(static_cast<unsigned char>(kCopyPrefix[i]))) {
      return std::nullopt;
    }
  }
  const std::string_view rest = fileName.substr(kCopyPrefix.size());
  std::size_t digits = 0;
  while (digits < rest.size() && IsAsciiDigit(rest[digits])) ++digits;
  // An older version's "Vtemp.png", or one whose digits were its extension ("Vtemp.123").
  if (digits == 0 || digits == rest.size() || (rest[digits] != '-' && rest[digits] != '.')) {
    return pid_t{0};
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + digits, pid);
  (void)end;
  // No process has id 0 or one beyond the type: a name that says so is no live process's copy.
  if (error != std::errc() || pid <= 0) return pid_t{0};
  return pid;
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
  TemporaryCopy temporary(CopyToTemporary(options, path));
  if (temporary.path().empty()) {
    ShowLoaderError(options.messages, LibraryErrorText(IL_COULD_NOT_OPEN_FILE));
    return false;
  }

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

  const ILboolean loaded = ilLoadImage(temporary.path().c_str());
  temporary.remove();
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
