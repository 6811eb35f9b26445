#include "image/header_resolution.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/file_read.h"

namespace vm::image {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

constexpr double kInchesPerMetre = 39.3700787;
constexpr double kCentimetresPerInch = 2.54;

// Resource type and id 1005 (resolution info) as they open the resource in a PSD file.
constexpr std::array<std::uint8_t, 6> kPsdResolutionResource = {'8', 'B', 'I', 'M', 0x03, 0xED};
constexpr std::array<std::uint8_t, 4> kPngPhysChunk = {'p', 'H', 'Y', 's'};
constexpr std::array<std::uint8_t, 4> kJfifMark = {'J', 'F', 'I', 'F'};

// The first bytes of a file hold its signature, never a marker we look for.
constexpr std::size_t kMarkerSearchStart = 3;

constexpr std::uint32_t kTiffXResolutionTag = 282;
constexpr std::uint32_t kTiffYResolutionTag = 283;
constexpr std::uint32_t kTiffRationalType = 5;
constexpr std::uint32_t kTiffMagic = 42;
constexpr std::uint64_t kTiffEntryBytes = 12;
// Below this a TIFF resolution is taken for a missing or meaningless value.
constexpr float kTiffMinimumDpi = 10.0f;
// Below this (horizontal) a BMP resolution is taken for a missing value.
constexpr float kBmpMinimumDpi = 5.0f;

// Offset of the first `pattern` at or after `from`, or kNotFound. memmem because PNG and TIFF
// files are searched whole and may run to hundreds of megabytes.
std::size_t FindBytes(Bytes bytes, std::size_t from, Bytes pattern) {
  if (from >= bytes.size()) return kNotFound;
  const void* found =
      memmem(bytes.data() + from, bytes.size() - from, pattern.data(), pattern.size());
  return found == nullptr
             ? kNotFound
             : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
}

// Callers check that the bytes are there.
std::uint32_t BigEndian16(Bytes bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

std::uint32_t BigEndian32(Bytes bytes, std::size_t at) {
  return (BigEndian16(bytes, at) << 16) | BigEndian16(bytes, at + 2);
}

std::int32_t LittleEndianSigned32(Bytes bytes, std::size_t at) {
  const std::uint32_t value = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                              (std::uint32_t{bytes[at + 2]} << 16) |
                              (std::uint32_t{bytes[at + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

void SetBoth(float& xDpi, float& yDpi, float dpi) {
  xDpi = dpi;
  yDpi = dpi;
}

struct TiffBytes {
  Bytes bytes;
  bool bigEndian = false;
};

// An unsigned number of `width` bytes at `at` in the file's byte order; false when it does not lie
// wholly inside the bytes. Offsets are 64-bit so that offset plus size cannot wrap.
bool ReadTiffNumber(const TiffBytes& tiff, std::uint64_t at, std::size_t width,
                    std::uint32_t& value) {
  if (at > tiff.bytes.size() || tiff.bytes.size() - at < width) return false;
  value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t index = static_cast<std::size_t>(at) + (tiff.bigEndian ? i : width - 1 - i);
    value = (value << 8) | tiff.bytes[index];
  }
  return true;
}

bool ReadTiff16(const TiffBytes& tiff, std::uint64_t at, std::uint32_t& value) {
  return ReadTiffNumber(tiff, at, 2, value);
}

bool ReadTiff32(const TiffBytes& tiff, std::uint64_t at, std::uint32_t& value) {
  return ReadTiffNumber(tiff, at, 4, value);
}

// Only "MM" followed by a big-endian 42 is big-endian; anything else is read little-endian.
bool IsBigEndianTiff(Bytes bytes) {
  return bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'M' &&
         BigEndian16(bytes, 2) == kTiffMagic;
}

// Sets `dpi` from the RATIONAL at `valueOffset`, or leaves it when that cannot be read.
void ReadTiffRational(const TiffBytes& tiff, std::uint32_t valueOffset, float& dpi) {
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 0;
  if (!ReadTiff32(tiff, valueOffset, numerator) ||
      !ReadTiff32(tiff, std::uint64_t{valueOffset} + 4, denominator) || denominator == 0) {
    return;
  }
  dpi = static_cast<float>(static_cast<double>(numerator) / denominator);
}

// Reads the first image directory. False when the file has more than one directory.
bool ReadFirstTiffDirectory(const TiffBytes& tiff, float& xDpi, float& yDpi) {
  std::uint32_t directory = 0;
  std::uint32_t entryCount = 0;
  if (!ReadTiff32(tiff, 4, directory) || !ReadTiff16(tiff, directory, entryCount)) return true;
  const std::uint64_t firstEntry = std::uint64_t{directory} + 2;

  // A next-directory offset cut off with the file cannot tell us anything; read what is there.
  std::uint32_t nextDirectory = 0;
  if (ReadTiff32(tiff, firstEntry + kTiffEntryBytes * entryCount, nextDirectory) &&
      nextDirectory != 0) {
    return false;
  }

  for (std::uint32_t i = 0; i < entryCount; ++i) {
    const std::uint64_t entry = firstEntry + kTiffEntryBytes * i;
    std::uint32_t tag = 0;
    std::uint32_t type = 0;
    std::uint32_t valueOffset = 0;
    // Entries follow one another, so once one runs off the end so do the rest.
    if (!ReadTiff16(tiff, entry, tag) || !ReadTiff16(tiff, entry + 2, type) ||
        !ReadTiff32(tiff, entry + 8, valueOffset)) {
      break;
    }
    if (type != kTiffRationalType) continue;
    if (tag == kTiffXResolutionTag) ReadTiffRational(tiff, valueOffset, xDpi);
    if (tag == kTiffYResolutionTag) ReadTiffRational(tiff, valueOffset, yDpi);
  }
  return true;
}

// Up to `maxBytes` from the start of the file; no bytes when it cannot be read.
std::string ReadFileStart(const std::string& path, std::size_t maxBytes) {
  return platform::ReadFileHead(path, maxBytes).bytes;
}

Bytes AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

void PsdResolutionFromBytes(Bytes bytes, float& xDpi, float& yDpi) {
  const std::size_t at = FindBytes(bytes, kMarkerSearchStart, kPsdResolutionResource);
  // The vertical integer part ends 21 bytes in; a resource cut off before it is no use.
  if (at == kNotFound || bytes.size() - at <= 21) {
    SetBoth(xDpi, yDpi, kDefaultDpi);
    return;
  }
  xDpi = static_cast<float>(BigEndian16(bytes, at + 12));
  yDpi = static_cast<float>(BigEndian16(bytes, at + 20));
}

void PngResolutionFromBytes(Bytes bytes, float& xDpi, float& yDpi) {
  const std::size_t at = FindBytes(bytes, kMarkerSearchStart, kPngPhysChunk);
  // Densities at +4 and +8, unit byte at +12.
  if (at == kNotFound || bytes.size() - at <= 12 || bytes[at + 12] == 0) {
    SetBoth(xDpi, yDpi, kDefaultDpi);
    return;
  }
  xDpi = static_cast<float>(BigEndian32(bytes, at + 4) / kInchesPerMetre);
  yDpi = static_cast<float>(BigEndian32(bytes, at + 8) / kInchesPerMetre);
}

void BmpResolutionFromBytes(Bytes bytes, float& xDpi, float& yDpi) {
  constexpr std::size_t kXPixelsPerMetreAt = 38;
  constexpr std::size_t kYPixelsPerMetreAt = 42;
  if (bytes.size() < kYPixelsPerMetreAt + 4) {
    SetBoth(xDpi, yDpi, kLowDpi);
    return;
  }
  xDpi = static_cast<float>(LittleEndianSigned32(bytes, kXPixelsPerMetreAt) / kInchesPerMetre);
  yDpi = static_cast<float>(LittleEndianSigned32(bytes, kYPixelsPerMetreAt) / kInchesPerMetre);
  if (xDpi < kBmpMinimumDpi) SetBoth(xDpi, yDpi, kLowDpi);
}

void JpegResolutionFromBytes(Bytes bytes, float& xDpi, float& yDpi) {
  constexpr std::size_t kJfifFirst = 6;  // "JFIF" must lie within bytes 6-10
  constexpr std::size_t kJfifLast = 10;
  constexpr std::size_t kUnitsAt = 13;
  constexpr std::size_t kXDensityAt = 14;
  constexpr std::size_t kYDensityAt = 16;
  constexpr std::uint8_t kUnitsPerInch = 1;
  constexpr std::uint8_t kUnitsPerCentimetre = 2;

  bool jfif = false;
  if (bytes.size() >= kYDensityAt + 2) {
    const Bytes window = bytes.subspan(kJfifFirst, kJfifLast - kJfifFirst + 1);
    jfif = FindBytes(window, 0, kJfifMark) != kNotFound;
  }
  if (!jfif) {
    SetBoth(xDpi, yDpi, kDefaultDpi);
    return;
  }
  const std::uint8_t units = bytes[kUnitsAt];
  const double xDensity = BigEndian16(bytes, kXDensityAt);
  const double yDensity = BigEndian16(bytes, kYDensityAt);
  if (units == kUnitsPerInch) {
    xDpi = static_cast<float>(xDensity);
    yDpi = static_cast<float>(yDensity);
  } else if (units == kUnitsPerCentimetre) {
    xDpi = static_cast<float>(xDensity * kCentimetresPerInch);
    yDpi = static_cast<float>(yDensity * kCentimetresPerInch);
  } else {
    SetBoth(xDpi, yDpi, kDefaultDpi);  // 0 means aspect ratio only
  }
  if (xDpi == 0.0f) SetBoth(xDpi, yDpi, kDefaultDpi);
}

void TiffResolutionFromBytes(Bytes bytes, float& xDpi, float& yDpi) {
  const TiffBytes tiff{bytes, IsBigEndianTiff(bytes)};
  if (!ReadFirstTiffDirectory(tiff, xDpi, yDpi)) return;
  for (float* dpi : {&xDpi, &yDpi}) {
    if (!std::isfinite(*dpi) || *dpi < kTiffMinimumDpi) *dpi = kDefaultDpi;
  }
}

void ReadGifResolution(const std::string& /*path*/, float& xDpi, float& yDpi) {
  SetBoth(xDpi, yDpi, kLowDpi);
}

void ReadPsdResolution(const std::string& path, float& xDpi, float& yDpi) {
  PsdResolutionFromBytes(AsBytes(ReadFileStart(path, kPsdHeaderBytes)), xDpi, yDpi);
}

void ReadPngResolution(const std::string& path, float& xDpi, float& yDpi) {
  PngResolutionFromBytes(AsBytes(ReadFileStart(path, platform::kWholeFile)), xDpi, yDpi);
}

void ReadBmpResolution(const std::string& path, float& xDpi, float& yDpi) {
  BmpResolutionFromBytes(AsBytes(ReadFileStart(path, kBmpHeaderBytes)), xDpi, yDpi);
}

void ReadJpegResolution(const std::string& path, float& xDpi, float& yDpi) {
  JpegResolutionFromBytes(AsBytes(ReadFileStart(path, kJpegHeaderBytes)), xDpi, yDpi);
}

void ReadTiffResolution(const std::string& path, float& xDpi, float& yDpi) {
  TiffResolutionFromBytes(AsBytes(ReadFileStart(path, platform::kWholeFile)), xDpi, yDpi);
}

}  // namespace vm::image
