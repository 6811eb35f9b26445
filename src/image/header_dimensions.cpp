#include "image/header_dimensions.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vm::image {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Every read goes through these: nullopt when the number does not lie wholly inside the bytes.
// Offsets are 64-bit so that an offset read from the file plus a size cannot wrap.
std::optional<std::uint32_t> ReadNumber(Bytes bytes, std::uint64_t at, std::size_t width,
                                        bool bigEndian) {
  if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint32_t byte = bytes[at + i];
    value |= bigEndian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
  }
  return value;
}

std::optional<std::uint32_t> Big16(Bytes bytes, std::uint64_t at) {
  return ReadNumber(bytes, at, 2, true);
}
std::optional<std::uint32_t> Big32(Bytes bytes, std::uint64_t at) {
  return ReadNumber(bytes, at, 4, true);
}
std::optional<std::uint32_t> Little16(Bytes bytes, std::uint64_t at) {
  return ReadNumber(bytes, at, 2, false);
}
std::optional<std::uint32_t> Little32(Bytes bytes, std::uint64_t at) {
  return ReadNumber(bytes, at, 4, false);
}

template <std::size_t N>
bool StartsWith(Bytes bytes, const std::array<std::uint8_t, N>& signature) {
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::optional<PictureDimensions> Both(std::optional<std::uint32_t> width,
                                      std::optional<std::uint32_t> height) {
  if (!width || !height) return std::nullopt;
  return PictureDimensions{*width, *height};
}

// The magnitude of a signed 32-bit field, in 64 bits so that INT32_MIN does not overflow.
std::uint64_t Magnitude(std::uint32_t field) {
  const std::int64_t value = static_cast<std::int32_t>(field);
  return static_cast<std::uint64_t>(value < 0 ? -value : value);
}

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 6> kGif87Signature = {'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> kGif89Signature = {'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 2> kBmpSignature = {'B', 'M'};
constexpr std::array<std::uint8_t, 2> kJpegSignature = {0xFF, 0xD8};
constexpr std::array<std::uint8_t, 4> kTiffLittleSignature = {'I', 'I', 42, 0};
constexpr std::array<std::uint8_t, 4> kTiffBigSignature = {'M', 'M', 0, 42};
constexpr std::array<std::uint8_t, 4> kPsdSignature = {'8', 'B', 'P', 'S'};

// IHDR must be the first chunk; its width and height follow the chunk's length and type.
std::optional<PictureDimensions> PngDimensions(Bytes bytes) {
  constexpr std::array<std::uint8_t, 4> kIhdr = {'I', 'H', 'D', 'R'};
  if (bytes.size() < 16 || !std::equal(kIhdr.begin(), kIhdr.end(), bytes.begin() + 12)) {
    return std::nullopt;
  }
  return Both(Big32(bytes, 16), Big32(bytes, 20));
}

// A decoder allocates the logical screen, grown to hold the first image where that image
// reaches past it, so the larger extent in each direction is the claim.
std::optional<PictureDimensions> GifDimensions(Bytes bytes) {
  constexpr std::uint64_t kScreenEnd = 13;
  constexpr std::uint8_t kImageDescriptor = 0x2C;
  constexpr std::uint8_t kExtension = 0x21;
  const std::optional<std::uint32_t> flags = ReadNumber(bytes, 10, 1, false);
  std::optional<PictureDimensions> screen = Both(Little16(bytes, 6), Little16(bytes, 8));
  if (!screen || !flags || bytes.size() < kScreenEnd) return std::nullopt;

  std::uint64_t at = kScreenEnd;
  if (*flags & 0x80) at += 3u << ((*flags & 0x07) + 1);  // the global colour table
  for (;;) {
    const std::optional<std::uint32_t> block = ReadNumber(bytes, at, 1, false);
    if (block == kExtension) {
      at += 2;  // introducer and label, then data sub-blocks up to an empty one
      for (;;) {
        const std::optional<std::uint32_t> size = ReadNumber(bytes, at, 1, false);
        if (!size) return screen;
        at += 1 + *size;
        if (*size == 0) break;
      }
      continue;
    }
    if (block != kImageDescriptor) return screen;  // cut off, trailer or an unknown block
    const std::optional<std::uint32_t> left = Little16(bytes, at + 1);
    const std::optional<std::uint32_t> top = Little16(bytes, at + 3);
    const std::optional<std::uint32_t> width = Little16(bytes, at + 5);
    const std::optional<std::uint32_t> height = Little16(bytes, at + 7);
    if (!left || !top || !width || !height) return screen;
    screen->width = std::max<std::uint64_t>(screen->width, std::uint64_t{*left} + *width);
    screen->height = std::max<std::uint64_t>(screen->height, std::uint64_t{*top} + *height);
    return screen;
  }
}

// The header after the 14-byte file header: the 12-byte core header has unsigned 16-bit sizes,
// the information header (40 bytes and its longer versions) signed 32-bit ones, where a negative
// height means rows stored top-down.
std::optional<PictureDimensions> BmpDimensions(Bytes bytes) {
  constexpr std::uint32_t kCoreHeaderBytes = 12;
  constexpr std::uint32_t kInfoHeaderBytes = 40;
  const std::optional<std::uint32_t> headerBytes = Little32(bytes, 14);
  if (headerBytes == kCoreHeaderBytes) return Both(Little16(bytes, 18), Little16(bytes, 20));
  if (!headerBytes || *headerBytes < kInfoHeaderBytes) return std::nullopt;
  const std::optional<std::uint32_t> width = Little32(bytes, 18);
  const std::optional<std::uint32_t> height = Little32(bytes, 22);
  if (!width || !height) return std::nullopt;
  // A negative width is not valid; its magnitude is still what a lenient decoder would allocate.
  return PictureDimensions{Magnitude(*width), Magnitude(*height)};
}

// Walks the marker segments from the start of image to the first frame header.
std::optional<PictureDimensions> JpegDimensions(Bytes bytes) {
  constexpr std::uint32_t kFirstFrame = 0xC0;
  constexpr std::uint32_t kLastFrame = 0xCF;
  constexpr std::uint32_t kHuffmanTables = 0xC4;
  constexpr std::uint32_t kExtensionFrame = 0xC8;  // reserved, not a frame
  constexpr std::uint32_t kArithmeticConditioning = 0xCC;
  constexpr std::uint32_t kStartOfScan = 0xDA;
  constexpr std::uint32_t kEndOfImage = 0xD9;

  std::uint64_t at = 2;
  for (;;) {
    if (ReadNumber(bytes, at, 1, false) != 0xFFu) return std::nullopt;
    std::optional<std::uint32_t> marker = ReadNumber(bytes, ++at, 1, false);
    while (marker == 0xFFu) marker = ReadNumber(bytes, ++at, 1, false);  // fill bytes
    if (!marker || *marker == kStartOfScan || *marker == kEndOfImage) return std::nullopt;
    ++at;  // now at the segment's length, or the next marker for one without a segment
    const bool standalone = *marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD8);
    if (standalone) continue;
    const std::optional<std::uint32_t> length = Big16(bytes, at);
    if (!length || *length < 2) return std::nullopt;
    if (*marker >= kFirstFrame && *marker <= kLastFrame && *marker != kHuffmanTables &&
        *marker != kExtensionFrame && *marker != kArithmeticConditioning) {
      // Length, sample precision, then the number of lines before the samples per line.
      const std::optional<std::uint32_t> height = Big16(bytes, at + 3);
      return Both(Big16(bytes, at + 5), height);
    }
    at += *length;
  }
}

// Tags 256 (width) and 257 (height) of the first directory, SHORT or LONG, in the file's order.
std::optional<PictureDimensions> TiffDimensions(Bytes bytes, bool bigEndian) {
  constexpr std::uint32_t kWidthTag = 256;
  constexpr std::uint32_t kHeightTag = 257;
  constexpr std::uint32_t kShortType = 3;
  constexpr std::uint32_t kLongType = 4;
  constexpr std::uint64_t kEntryBytes = 12;
  const std::optional<std::uint32_t> directory = ReadNumber(bytes, 4, 4, bigEndian);
  if (!directory) return std::nullopt;
  const std::optional<std::uint32_t> entries = ReadNumber(bytes, *directory, 2, bigEndian);
  if (!entries) return std::nullopt;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  for (std::uint32_t i = 0; i < *entries && !(width && height); ++i) {
    const std::uint64_t entry = std::uint64_t{*directory} + 2 + i * kEntryBytes;
    const std::optional<std::uint32_t> tag = ReadNumber(bytes, entry, 2, bigEndian);
    const std::optional<std::uint32_t> type = ReadNumber(bytes, entry + 2, 2, bigEndian);
    const std::optional<std::uint32_t> count = ReadNumber(bytes, entry + 4, 4, bigEndian);
    if (!tag || !type || !count) return std::nullopt;  // the directory is cut off
    if ((*tag != kWidthTag && *tag != kHeightTag) || *count == 0) continue;
    std::optional<std::uint32_t> value;
    if (*type == kShortType) value = ReadNumber(bytes, entry + 8, 2, bigEndian);
    if (*type == kLongType) value = ReadNumber(bytes, entry + 8, 4, bigEndian);
    if (!value) continue;
    (*tag == kWidthTag ? width : height) = value;
  }
  return Both(width, height);
}

}  // namespace

std::optional<PictureDimensions> PictureDimensionsFromBytes(Bytes bytes) {
  if (StartsWith(bytes, kPngSignature)) return PngDimensions(bytes);
  if (StartsWith(bytes, kGif87Signature) || StartsWith(bytes, kGif89Signature)) {
    return GifDimensions(bytes);
  }
  if (StartsWith(bytes, kBmpSignature)) return BmpDimensions(bytes);
  if (StartsWith(bytes, kJpegSignature)) return JpegDimensions(bytes);
  if (StartsWith(bytes, kTiffLittleSignature)) return TiffDimensions(bytes, false);
  if (StartsWith(bytes, kTiffBigSignature)) return TiffDimensions(bytes, true);
  // Height before width, big-endian, after the version and the reserved bytes.
  if (StartsWith(bytes, kPsdSignature)) return Both(Big32(bytes, 18), Big32(bytes, 14));
  return std::nullopt;
}

}  // namespace vm::image
