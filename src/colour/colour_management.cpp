#include "colour/colour_management.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "colour/byte_values.h"
#include "platform/file_read.h"
#include "settings/settings_keys.h"

namespace vm::colour {

namespace {

// Stored paths are read whole: a path cut at 260 characters would name another file.
constexpr std::size_t kMaxProfilePathChars = 4096;
// Real profiles are a few KiB to a few MiB; a larger file is refused rather than read.
constexpr std::size_t kMaxProfileBytes = std::size_t{64} << 20;

constexpr std::uint64_t kRgbaBytesPerPixel = 4;
constexpr std::uint64_t kInkBytesPerPixel = 4;  // cyan, magenta, yellow, black from the library
constexpr std::uint64_t kRecordBytesPerPixel = kInkPixelBytes;
constexpr std::uint64_t kScreenBytesPerPixel = 4;

// The library counts pixels in 32 bits; larger pictures go through in several calls.
constexpr std::uint64_t kMostPixelsPerCall = std::uint64_t{1} << 30;
// Below this many pixels per thread, starting threads costs more than it saves.
constexpr std::uint64_t kFewestPixelsPerThread = std::uint64_t{1} << 16;
// Pixels converted and rebuilt together: small enough to stay in the cache between the steps on
// one thread; with several threads larger, so each thread's share outweighs starting it.
constexpr std::uint64_t kBandPixels = std::uint64_t{1} << 17;
constexpr std::uint64_t kSharedBandPixels = std::uint64_t{1} << 21;

// ---- Library errors ----------------------------------------------------------------------------
// The library reports through one process-wide handler; each thread collects its own reports, so
// nothing reaches the standard error stream and each call returns what it caused.

thread_local std::string tLibraryErrors;

void CollectLibraryError(cmsContext, cmsUInt32Number, const char* text) {
  if (!tLibraryErrors.empty()) tLibraryErrors += '\n';
  tLibraryErrors += text != nullptr ? text : "unknown error";
}

void StartCollectingLibraryErrors() {
  static const bool installed = [] {
    cmsSetLogErrorHandler(CollectLibraryError);
    return true;
  }();
  (void)installed;
  tLibraryErrors.clear();
}

std::string CollectedLibraryErrors() { return std::exchange(tLibraryErrors, std::string()); }

// ---- Helpers -----------------------------------------------------------------------------------

std::string ResolveProfile(std::string value, std::string_view fallback,
                           const std::string& programFolder) {
  if (value.empty()) value = fallback;
  if (value.find('/') != std::string::npos || programFolder.empty()) return value;
  return programFolder + "/" + value;
}

// Whether width x height pixels at `bytesPerPixel` would go past `limit` (0: no limit).
// An uninitialised buffer (the transform writes every byte), or null when there is no room.
std::unique_ptr<std::uint8_t[]> TryAllocate(std::uint64_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max()) return nullptr;
  try {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[static_cast<std::size_t>(bytes)]);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Release(std::vector<std::uint8_t>& buffer) { std::vector<std::uint8_t>().swap(buffer); }

// A profile read whole into memory and opened from there. Only a regular file is read, with a
// bound, so a pipe or a device stored as a profile path cannot hang the program or fill memory.
cmsHPROFILE OpenProfile(const std::string& path) {
  const platform::FileHead file = platform::ReadFileHead(path, kMaxProfileBytes);
  if (!file.ok) {
    CollectLibraryError(nullptr, 0, ("cannot read the profile " + path).c_str());
    return nullptr;
  }
  if (file.cut) {
    CollectLibraryError(nullptr, 0, ("the profile " + path + " is too large").c_str());
    return nullptr;
  }
  return cmsOpenProfileFromMem(file.bytes.data(), static_cast<cmsUInt32Number>(file.bytes.size()));
}

// Opens both profiles in the order given, makes the transform and closes the profiles again,
// whatever happened. Null when a profile cannot be opened or the two do not fit the formats.
cmsHTRANSFORM MakeTransform(const std::string& fromPath, cmsUInt32Number fromFormat,
                            const std::string& toPath, cmsUInt32Number toFormat, bool inputFirst) {
  cmsHPROFILE from = nullptr, to = nullptr;
  if (inputFirst) {
    from = OpenProfile(fromPath);
    to = OpenProfile(toPath);
  } else {
    to = OpenProfile(toPath);
    from = OpenProfile(fromPath);
  }
  // A missing profile makes no transform; the library is not asked to guess one from the other.
  cmsHTRANSFORM transform = nullptr;
  if (from != nullptr && to != nullptr) {
    transform = cmsCreateTransform(from, fromFormat, to, toFormat, INTENT_PERCEPTUAL, 0);
  }
  if (from != nullptr) cmsCloseProfile(from);
  if (to != nullptr) cmsCloseProfile(to);
  return transform;
}

// Whether the profile at `path` opens, describes `space` and works in the direction it is used
// in: from its colours into the library's own Lab space for the picture's profile, from Lab into
// its colours for the printer's. A profile cut short can pass the first two and fail the third.
bool ProfileFits(const std::string& path, cmsColorSpaceSignature space, cmsUInt32Number format,
                 bool picture) {
  cmsHPROFILE profile = OpenProfile(path);
  if (profile == nullptr) return false;
  bool fits = cmsGetColorSpace(profile) == space;
  if (fits) {
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM transform =
        lab == nullptr ? nullptr
        : picture
            ? cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0)
            : cmsCreateTransform(lab, TYPE_Lab_DBL, profile, format, INTENT_PERCEPTUAL, 0);
    fits = transform != nullptr;
    if (transform != nullptr) cmsDeleteTransform(transform);
    if (lab != nullptr) cmsCloseProfile(lab);
  }
  cmsCloseProfile(profile);
  return fits;
}

// Pixels [first, first + count) in library calls of at most kMostPixelsPerCall.
void TransformRun(cmsHTRANSFORM transform, const std::uint8_t* in, std::uint64_t inBytes,
                  std::uint8_t* out, std::uint64_t outBytes, std::uint64_t first,
                  std::uint64_t count) {
  while (count > 0) {
    const std::uint64_t n = std::min(count, kMostPixelsPerCall);
    cmsDoTransform(transform, in + first * inBytes, out + first * outBytes,
                   static_cast<cmsUInt32Number>(n));
    first += n;
    count -= n;
  }
}

// The whole buffer through the transform, split into equal bands over `threads` threads (0: one
// per hardware thread). The library's transform may be used by several threads at once and each
// pixel's result does not depend on its neighbours, so the bytes are the same for any split. A
// band whose thread cannot be started is done by the calling thread.
void TransformAll(cmsHTRANSFORM transform, const std::uint8_t* in, std::uint64_t inBytes,
                  std::uint8_t* out, std::uint64_t outBytes, std::uint64_t pixels, int threads) {
  ForEachShare(pixels, kFewestPixelsPerThread, threads,
               [&](std::uint64_t first, std::uint64_t count) {
                 TransformRun(transform, in, inBytes, out, outBytes, first, count);
               });
}

InkTransformResult Failed(std::vector<std::uint8_t>& inkImage, InkTransformStatus status,
                          std::string error) {
  Release(inkImage);
  return {status, std::move(error)};
}

}  // namespace

ProfilePaths ReadProfilePaths(const settings::SettingsFiles& files,
                              const std::string& programFolder) {
  using settings::ReadUserSetting;
  namespace key = settings::key;
  const auto& active = settings::section::kActive;
  return {ResolveProfile(ReadUserSetting(files, active, key::kIcmProfileIn, kMaxProfilePathChars),
                         kDefaultInputProfile, programFolder),
          ResolveProfile(ReadUserSetting(files, active, key::kIcmProfileOut, kMaxProfilePathChars),
                         kDefaultOutputProfile, programFolder)};
}

ProfilePaths StandardProfilePaths(const std::string& programFolder) {
  return {ResolveProfile("", kDefaultInputProfile, programFolder),
          ResolveProfile("", kDefaultOutputProfile, programFolder)};
}

std::vector<std::string> UnusableProfiles(const ProfilePaths& paths) {
  StartCollectingLibraryErrors();
  std::vector<std::string> unusable;
  if (!ProfileFits(paths.input, cmsSigRgbData, TYPE_RGBA_8, /*picture=*/true)) {
    unusable.push_back(paths.input);
  }
  if (!ProfileFits(paths.output, cmsSigCmykData, TYPE_CMYK_8, /*picture=*/false) &&
      (unusable.empty() || paths.output != paths.input)) {
    unusable.push_back(paths.output);
  }
  // Each opens and fits, yet no transform joins them: either may be the one to change.
  if (unusable.empty()) {
    cmsHTRANSFORM transform =
        MakeTransform(paths.input, TYPE_RGBA_8, paths.output, TYPE_CMYK_8, /*inputFirst=*/true);
    if (transform != nullptr) {
      cmsDeleteTransform(transform);
    } else {
      unusable = {paths.input};
      if (paths.output != paths.input) unusable.push_back(paths.output);
    }
  }
  CollectedLibraryErrors();
  return unusable;
}

InkTransformResult TransformToInk(std::vector<std::uint8_t>& inkImage, int width, int height,
                                  const ProfilePaths& paths, const RowProgress& progress,
                                  const TransformOptions& options) {
  StartCollectingLibraryErrors();
  if (width <= 0 || height <= 0) {
    return Failed(inkImage, InkTransformStatus::NoTransform, "the picture has no pixels");
  }
  // Both sides are below 2^31, so the pixel count and every byte count below fit in 64 bits.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (inkImage.size() / kRgbaBytesPerPixel < pixels) {
    return Failed(inkImage, InkTransformStatus::NoTransform,
                  "the picture buffer is smaller than its size in pixels");
  }
  const std::uint64_t recordBytes = pixels * kRecordBytesPerPixel;

  // The alpha and ink working buffers hold one band of whole rows; the records are the only
  // picture-sized buffer. The limit is the peak of all three.
  const std::size_t columns = static_cast<std::size_t>(width);
  const int bandRows = static_cast<int>(std::clamp<std::uint64_t>(
      (ThreadCount(options.threads) > 1 ? kSharedBandPixels : kBandPixels) / columns, 1,
      static_cast<std::uint64_t>(height)));
  const std::uint64_t bandPixels = static_cast<std::uint64_t>(bandRows) * columns;
  const std::uint64_t limit = options.memoryLimitBytes;
  std::unique_ptr<std::uint8_t[]> alpha;
  if (limit == 0 || recordBytes + bandPixels <= limit) alpha = TryAllocate(bandPixels);
  if (alpha == nullptr) {
    return Failed(inkImage, InkTransformStatus::AlphaMemoryFailed,
                  "no memory for the alpha buffer");
  }
  std::unique_ptr<std::uint8_t[]> ink;
  if (limit == 0 || recordBytes + bandPixels * (1 + kInkBytesPerPixel) <= limit) {
    ink = TryAllocate(bandPixels * kInkBytesPerPixel);
  }
  bool recordsFit = ink != nullptr;
  if (recordsFit && inkImage.size() < recordBytes) {
    try {
      inkImage.resize(static_cast<std::size_t>(recordBytes));
    } catch (const std::exception&) {  // bad_alloc or length_error
      recordsFit = false;
    }
  }
  if (!recordsFit) {
    return Failed(inkImage, InkTransformStatus::InkMemoryFailed, "no memory for the ink buffer");
  }

  cmsHTRANSFORM transform =
      MakeTransform(paths.input, TYPE_RGBA_8, paths.output, TYPE_CMYK_8, /*inputFirst=*/true);
  if (transform == nullptr) {
    std::string error = CollectedLibraryErrors();
    if (error.empty()) error = "no colour transform between the two profiles";
    return Failed(inkImage, InkTransformStatus::NoTransform, std::move(error));
  }

  // Band by band from the bottom, so each band's alpha copy, library call and rebuild run while
  // its pixels are still in the cache. A band's records (5 bytes at 5 i, i >= first) never reach
  // the red-green-blue-alpha bytes of the bands above it (below 4 first), nor the records of the
  // bands below it (from 5 end on), so the rebuild in place reads nothing it has overwritten.
  std::uint8_t* bytes = inkImage.data();
  int rowsDone = 0;
  for (int bandEnd = height; bandEnd > 0;) {
    const int bandStart = std::max(0, bandEnd - bandRows);
    const std::uint64_t first = static_cast<std::uint64_t>(bandStart) * columns;
    const std::uint64_t count = static_cast<std::uint64_t>(bandEnd - bandStart) * columns;
    for (std::uint64_t i = first; i < first + count; ++i) {
      alpha[i - first] = bytes[i * kRgbaBytesPerPixel + 3];
    }
    TransformAll(transform, bytes + first * kRgbaBytesPerPixel, kRgbaBytesPerPixel,
                 ink.get(), kInkBytesPerPixel, count, options.threads);
    // The band's own red-green-blue-alpha bytes are no longer needed, so its records can be
    // written from its first pixel on.
    std::uint8_t* record = bytes + first * kRecordBytesPerPixel;
    const std::uint8_t* inkPixel = ink.get();
    for (int row = bandStart; row < bandEnd; ++row) {
      const std::uint8_t* alphaByte =
          alpha.get() + static_cast<std::uint64_t>(row - bandStart) * columns;
      for (std::size_t column = 0; column < columns; ++column) {
        std::memcpy(record, inkPixel, kInkBytesPerPixel);
        record[kInkAlpha] = alphaByte[column];
        record += kRecordBytesPerPixel;
        inkPixel += kInkBytesPerPixel;
      }
    }
    rowsDone += bandEnd - bandStart;
    if (progress) {
      for (int row = rowsDone - (bandEnd - bandStart) + 1; row <= rowsDone; ++row) progress(row);
    }
    bandEnd = bandStart;
  }
  cmsDeleteTransform(transform);
  inkImage.resize(static_cast<std::size_t>(recordBytes));
  return {InkTransformStatus::Converted, CollectedLibraryErrors()};
}

namespace {

// Replaces width x height records by the screen pixels convert(records, screen, pixels) writes.
template <typename Convert>
bool RecordsToScreen(std::vector<std::uint8_t>& buffer, int width, int height,
                     const Convert& convert, std::string* error) {
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // The records move aside rather than being copied; the new buffer starts as zeros, and the
  // fourth byte of each screen pixel stays 0 because the conversion does not write it.
  std::vector<std::uint8_t> records = std::move(buffer);
  try {
    buffer.assign(static_cast<std::size_t>(pixels * kScreenBytesPerPixel), 0);
  } catch (const std::bad_alloc&) {
    buffer = std::move(records);
    if (error != nullptr) *error = "no memory for the screen pixels";
    return false;
  }
  convert(records.data(), buffer.data(), pixels);
  if (error != nullptr) *error = CollectedLibraryErrors();
  return true;
}

bool ScreenSizeFits(const std::vector<std::uint8_t>& buffer, int width, int height,
                    std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  if (width < 0 || height < 0) return fail("negative picture size");
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (buffer.size() / kRecordBytesPerPixel < pixels) {
    return fail("the buffer holds fewer records than its size in pixels");
  }
  return true;
}

// From the printer's inks back through the picture profile, in the given pixel formats.
cmsHTRANSFORM MakeScreenTransform(const ProfilePaths& paths, cmsUInt32Number inkFormat,
                                  cmsUInt32Number screenFormat, std::string* error) {
  cmsHTRANSFORM transform =
      MakeTransform(paths.output, inkFormat, paths.input, screenFormat, /*inputFirst=*/false);
  if (transform == nullptr && error != nullptr) {
    std::string why = CollectedLibraryErrors();
    *error = why.empty() ? "no colour transform between the two profiles" : why;
  }
  return transform;
}

// A path and what lies behind it now, so a profile replaced under the same name is noticed.
std::string FileIdentity(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return path + "\n-";
  return path + "\n" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
         std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

}  // namespace

bool InkToScreen(std::vector<std::uint8_t>& buffer, int width, int height,
                 const ProfilePaths& paths, std::string* error) {
  StartCollectingLibraryErrors();
  if (!ScreenSizeFits(buffer, width, height, error)) return false;
  cmsHTRANSFORM transform = MakeScreenTransform(paths, TYPE_CMYKA_8, TYPE_BGRA_8, error);
  if (transform == nullptr) return false;
  const bool converted = RecordsToScreen(
      buffer, width, height,
      [&](const std::uint8_t* records, std::uint8_t* screen, std::uint64_t pixels) {
        TransformAll(transform, records, kRecordBytesPerPixel, screen, kScreenBytesPerPixel,
                     pixels, /*threads=*/1);
      },
      error);
  cmsDeleteTransform(transform);
  return converted;
}

void ScreenTransformCache::clear() {
  lut_ = {};
  key_.clear();
}

bool ScreenTransformCache::inkToScreen(std::vector<std::uint8_t>& buffer, int width, int height,
                                       const ProfilePaths& paths, std::string* error) {
  StartCollectingLibraryErrors();
  if (!ScreenSizeFits(buffer, width, height, error)) return false;
  const std::string key = FileIdentity(paths.input) + "\n" + FileIdentity(paths.output);
  if (lut_.empty() || key != key_) {
    clear();
    // The table's nodes in 16 bits both ways, so only the interpolation rounds.
    cmsHTRANSFORM transform = MakeScreenTransform(paths, TYPE_CMYK_16, TYPE_BGR_16, error);
    if (transform == nullptr) return false;
    const std::vector<std::uint16_t> inputs = ScreenLutNodeInputs();
    lut_.nodes.assign(ScreenLut::kNodeCount * 3, 0);
    cmsDoTransform(transform, inputs.data(), lut_.nodes.data(),
                   static_cast<cmsUInt32Number>(ScreenLut::kNodeCount));
    cmsDeleteTransform(transform);
    FinishScreenLut(lut_);
    std::vector<std::uint16_t>().swap(lut_.nodes);  // only the prepared nodes are read
    key_ = key;
  }
  const auto convert = [&](const std::uint8_t* records, std::uint8_t* screen,
                           std::uint64_t pixels) {
    ForEachShare(pixels, kFewestPixelsPerThread, 0, [&](std::uint64_t first, std::uint64_t count) {
      ApplyScreenLut(lut_, records + first * kRecordBytesPerPixel, kRecordBytesPerPixel,
                     screen + first * kScreenBytesPerPixel, kScreenBytesPerPixel,
                     static_cast<std::size_t>(count));
    });
  };
  return RecordsToScreen(buffer, width, height, convert, error);
}

}  // namespace vm::colour
