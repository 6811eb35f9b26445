#include "image/picture_decoder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "image/decoder_process.h"
#include "image/decoder_reply.h"
#include "image/file_kind.h"
#include "image/header_dimensions.h"
#include "image/header_resolution.h"
#include "platform/decimal_text.h"

namespace vm::image {

namespace {

constexpr const char* kConvertFailed = "Failed to Convert Image";
// The library's codes for the loader's own findings.
constexpr unsigned kCouldNotOpenFile = 0x050A;
constexpr unsigned kOutOfMemory = 0x0502;
constexpr std::string_view kCopyPrefix = "Vtemp.";

// How much of the file the header readers are shown: every header they know sits near the start.
constexpr std::size_t kHeaderBytes = 1 << 20;
// The helper's address space: its program and libraries with room to work, the file it holds
// (and a copy a reader may make), and per pixel the library's own image, a converted copy and
// the RGBA pixels.
constexpr std::uint64_t kDecoderBaseBytes = 256ull << 20;
constexpr std::uint64_t kDecoderBytesPerPixel = 16;

void Progress(const DecodeOptions& options, int percent) {
  if (options.progress) options.progress(percent);
}

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A resolution of 0 (or one a header made unreadable) would give an endless print size.
void KeepResolutionUsable(float& dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) dpi = kDefaultDpi;
}

std::string TooLargeMessage(std::uint64_t width, std::uint64_t height, std::uint64_t needed) {
  return "The picture is too large to load: " + std::to_string(width) + " x " +
         std::to_string(height) + " pixels need " +
         platform::FixedDecimal(static_cast<double>(needed) / 1e9, 1) + " GB of memory.";
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max()
                                                : product;
}

std::string WithNumber(const std::string& text, std::uint64_t number) {
  const std::size_t at = text.find('#');
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::to_string(number) + text.substr(at + 1);
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The size the file's header claims, from its first part.
std::optional<PictureDimensions> ClaimedDimensions(int fd, std::uint64_t fileBytes) {
  std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, kHeaderBytes)));
  std::size_t done = 0;
  while (done < head.size()) {
    const ssize_t got = ::pread(fd, head.data() + done, head.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  head.resize(done);
  return PictureDimensionsFromBytes(head);
}

// The message for a helper that handed no pixels back, or empty when it did reply.
std::string HelperFailure(const DecodeOptions& options, const DecoderRun& run) {
  switch (run.end) {
    case DecoderEnd::kMissing:
      return options.texts.missing;
    case DecoderEnd::kTimedOut: {
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(options.decoderTimeLimit);
      return WithNumber(options.texts.tookTooLong,
                        static_cast<std::uint64_t>(std::max<std::int64_t>(seconds.count(), 1)));
    }
    case DecoderEnd::kSignalled:
      // The processor-time limit ends the helper with SIGXCPU.
      if (run.signal == SIGXCPU) return HelperFailure(options, {DecoderEnd::kTimedOut, 0, 0, {}});
      return WithNumber(options.texts.stopped, static_cast<std::uint64_t>(run.signal));
    case DecoderEnd::kNotStarted:
      return options.texts.noAnswer;
    case DecoderEnd::kExited:
      return run.exitCode == 0 ? std::string() : options.texts.noAnswer;
  }
  return options.texts.noAnswer;
}

// Shows what a failed library step says: its error code, or for the load a code in any case.
void ShowStepFailure(const DecodeOptions& options, const DecoderReply& reply) {
  switch (reply.step) {
    case DecoderStep::kPixelBuffer: {
      const std::uint64_t width = static_cast<std::uint64_t>(std::max(reply.width, 0));
      const std::uint64_t height = static_cast<std::uint64_t>(std::max(reply.height, 0));
      ShowLoaderError(options.messages,
                      TooLargeMessage(width, height, PictureBytes(reply.width, reply.height,
                                                                  kLoadedBytesPerPixel)));
      return;
    }
    case DecoderStep::kCopyPixels:
      ShowLoaderWarning(options.messages, kConvertFailed);
      if (reply.errorCode != 0) ShowLoaderError(options.messages, LibraryErrorText(reply.errorCode));
      return;
    default:
      if (reply.errorCode != 0) ShowLoaderError(options.messages, LibraryErrorText(reply.errorCode));
      return;
  }
}

// The pixels the helper left in the pixel file, copied into a new picture's buffer. The helper
// has ended, so the file is sealed against any change before it is read.
bool TakePixels(const DecodeOptions& options, int pixelFd, const DecoderReply& reply,
                std::uint64_t limit, SourceImage& next) {
  const std::uint64_t needed = PictureBytes(reply.width, reply.height, kLoadedBytesPerPixel);
  const std::uint64_t inkBytes = PictureBytes(reply.width, reply.height, kInkBytesPerPixel);
  if (needed == 0 || needed > limit || inkBytes > std::numeric_limits<std::size_t>::max()) {
    ShowLoaderError(options.messages, TooLargeMessage(static_cast<std::uint64_t>(reply.width),
                                                      static_cast<std::uint64_t>(reply.height),
                                                      needed));
    return false;
  }
  const auto bytes = static_cast<std::size_t>(reply.pixelBytes);
  try {
    next.inkImage.reserve(static_cast<std::size_t>(inkBytes));
  } catch (const std::bad_alloc&) {
    ShowLoaderError(options.messages, TooLargeMessage(static_cast<std::uint64_t>(reply.width),
                                                      static_cast<std::uint64_t>(reply.height),
                                                      needed));
    return false;
  }
  // Whole huge pages for the buffer: a few hundred faults in place of tens of thousands.
  const auto begin = reinterpret_cast<std::uintptr_t>(next.inkImage.data());
  const std::uintptr_t pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (begin + pageBytes - 1) / pageBytes * pageBytes;
  const std::uintptr_t last = (begin + next.inkImage.capacity()) / pageBytes * pageBytes;
  if (last > first) {
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  Progress(options, 5);
  void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, pixelFd, 0);
  if (mapped == MAP_FAILED) {
    ShowLoaderError(options.messages, options.texts.noAnswer);
    return false;
  }
  // The pixels go in with one pass over the buffer; only the room after them is zeroed. The
  // buffer was reserved, so neither step allocates.
  const auto* pixels = static_cast<const std::uint8_t*>(mapped);
  next.inkImage.insert(next.inkImage.end(), pixels, pixels + bytes);
  ::munmap(mapped, bytes);
  next.inkImage.resize(static_cast<std::size_t>(inkBytes), 0);
  Progress(options, 25);
  return true;
}

bool Decode(const DecodeOptions& options, const std::string& path, SourceImage& picture) {
  // Only a regular file is decoded; the open does not block, so a pipe under a picture's name
  // cannot hang the program.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ShowLoaderError(options.messages, LibraryErrorText(kCouldNotOpenFile));
    return false;
  }
  const auto fileBytes = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t limit =
      options.memoryLimitBytes != 0 ? options.memoryLimitBytes : PhysicalMemoryBytes();

  // A size the header claims is checked before anything runs: a tiny file that claims a huge
  // picture costs nothing.
  const std::optional<PictureDimensions> claimed = ClaimedDimensions(file.get(), fileBytes);
  std::uint64_t pixels = limit / kLoadedBytesPerPixel;  // the most this load could take
  if (claimed) {
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t needed =
        claimed->width > static_cast<std::uint64_t>(most) ||
                claimed->height > static_cast<std::uint64_t>(most)
            ? 0
            : PictureBytes(static_cast<std::int64_t>(claimed->width),
                           static_cast<std::int64_t>(claimed->height), kLoadedBytesPerPixel);
    if (needed == 0 || needed > limit) {
      ShowLoaderError(options.messages, TooLargeMessage(claimed->width, claimed->height, needed));
      return false;
    }
    pixels = claimed->width * claimed->height;
  }

  const Descriptor pixelFile(::memfd_create("vellumark-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (pixelFile.get() < 0) {
    ShowLoaderError(options.messages, options.texts.noAnswer);
    return false;
  }
  const std::uint64_t addressSpace = SaturatingSum(
      SaturatingSum(kDecoderBaseBytes, SaturatingProduct(fileBytes, 2)),
      SaturatingProduct(pixels, kDecoderBytesPerPixel));
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(options.decoderTimeLimit);
  DecoderLaunch launch;
  launch.program = options.decoderProgram.empty() ? FindDecoderProgram() : options.decoderProgram;
  launch.arguments = {FileName(path), options.flip ? "1" : "0",
                      std::to_string(std::max<std::int64_t>(seconds.count(), 1)),
                      std::to_string(addressSpace == std::numeric_limits<std::uint64_t>::max()
                                         ? 0
                                         : addressSpace),
                      std::to_string(limit / kLoadedBytesPerPixel)};
  launch.pictureFd = file.get();
  launch.pixelFd = pixelFile.get();
  launch.timeLimit = options.decoderTimeLimit;
  launch.whileWaiting = [&options] { Progress(options, 1); };
  const DecoderRun run = RunDecoder(launch);
  if (const std::string failure = HelperFailure(options, run); !failure.empty()) {
    ShowLoaderError(options.messages, failure);
    return false;
  }

  // Nothing the helper says is taken on trust: the reply's sizes must fit the pixel file as it
  // is now, sealed so that it stays so.
  struct stat pixelInfo {};
  const bool sealed =
      ::fcntl(pixelFile.get(), F_ADD_SEALS,
              F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0 &&
      ::fstat(pixelFile.get(), &pixelInfo) == 0;
  const std::optional<DecoderReply> reply =
      sealed ? ParseDecoderReply(run.reply, static_cast<std::uint64_t>(pixelInfo.st_size))
             : std::nullopt;
  if (!reply) {
    ShowLoaderError(options.messages, options.texts.noAnswer);
    return false;
  }
  if (reply->step != DecoderStep::kDone) {
    ShowStepFailure(options, *reply);
    return false;
  }

  SourceImage next;
  if (!TakePixels(options, pixelFile.get(), *reply, limit, next)) return false;
  next.width = reply->width;
  next.height = reply->height;
  ReadResolutionForPath(path, next.xResolution, next.yResolution);
  KeepResolutionUsable(next.xResolution);
  KeepResolutionUsable(next.yResolution);
  next.fileXResolution = next.xResolution;
  next.fileYResolution = next.yResolution;
  next.fileKind = FileKindOf(path);
  next.printWidth = 72.0f * static_cast<float>(next.width) / next.xResolution;
  next.printHeight = 72.0f * static_cast<float>(next.height) / next.yResolution;
  next.path = path;
  picture = std::move(next);
  return true;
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
  try {
    return Decode(options, path, picture);
  } catch (const std::bad_alloc&) {
    ShowLoaderError(options.messages, LibraryErrorText(kOutOfMemory));
    return false;
  }
}

}  // namespace vm::image
