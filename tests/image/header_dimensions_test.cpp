/*
 * Builds minimal PNG, GIF, BMP, JPEG, TIFF and PSD headers byte by byte and runs
 * PictureDimensionsFromBytes over each one as a parameterized test. Cases() pairs every buffer
 * with the size it should yield, or nullopt when no size may be reported. Cut and patched copies
 * of the builders' output probe truncation and corrupted fields. Each instance is named after its
 * case and reads from an exact-size copy.
 */
#include "image/header_dimensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vm::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Order { Little, Big };

// Appends the low `width` bytes of value, most significant first for Big and least significant
// first for Little; 0x0203 with width 2 gives 02 03 or 03 02.
void PutNumber(Bytes& bytes, std::uint32_t value, int width, Order order) {
  for (int i = 0; i < width; ++i) {
    const int shift = order == Order::Big ? 8 * (width - 1 - i) : 8 * i;
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void PutText(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// Takes the buffer by value, so the caller's copy stays whole; every cut case shrinks a good
// header this way.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// IHDR follows the 8-byte signature as length, type, width and height, then five one-byte fields
// and a zero CRC: 33 bytes in all, with the height at bytes 20 to 23.
Bytes Png(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutNumber(png, 13, 4, Order::Big);
  PutText(png, "IHDR");
  PutNumber(png, width, 4, Order::Big);
  PutNumber(png, height, 4, Order::Big);
  png.insert(png.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

struct GifImage {
  std::uint16_t left, top, width, height;
};

// Header and logical screen with a 2-entry global colour table, a graphic control extension,
// then the image descriptor (if any) and a little image data.
Bytes Gif(std::uint16_t width, std::uint16_t height, std::optional<GifImage> image) {
  Bytes gif;
  PutText(gif, "GIF89a");
  PutNumber(gif, width, 2, Order::Little);
  PutNumber(gif, height, 2, Order::Little);
  gif.insert(gif.end(), {0x80, 0, 0});
  gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
  gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
  // The header, screen, colour table and extension fill bytes 0 to 26, so a descriptor starts at
  // 27 and a file with an image is 43 bytes.
  if (image) {
    gif.push_back(0x2C);
    PutNumber(gif, image->left, 2, Order::Little);
    PutNumber(gif, image->top, 2, Order::Little);
    PutNumber(gif, image->width, 2, Order::Little);
    PutNumber(gif, image->height, 2, Order::Little);
    gif.insert(gif.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  } else {
    gif.push_back(0x3B);
  }
  return gif;
}

// File header and a 40-byte information header, padded to `totalBytes`.
Bytes Bmp(std::int32_t width, std::int32_t height, std::size_t totalBytes = 70) {
  Bytes bmp;
  PutText(bmp, "BM");
  PutNumber(bmp, static_cast<std::uint32_t>(totalBytes), 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  PutNumber(bmp, 54, 4, Order::Little);
  // The header size lands at offset 14, the width at 18 and the height at 22; the cuts at 17 and
  // 25 and the patch of byte 14 below aim at these offsets.
  PutNumber(bmp, 40, 4, Order::Little);
  PutNumber(bmp, static_cast<std::uint32_t>(width), 4, Order::Little);
  PutNumber(bmp, static_cast<std::uint32_t>(height), 4, Order::Little);
  PutNumber(bmp, 1, 2, Order::Little);
  PutNumber(bmp, 24, 2, Order::Little);
  bmp.resize(totalBytes, 0);
  return bmp;
}

Bytes BmpCore(std::uint16_t width, std::uint16_t height) {
  Bytes bmp;
  PutText(bmp, "BM");
  PutNumber(bmp, 32, 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  PutNumber(bmp, 26, 4, Order::Little);
  PutNumber(bmp, 12, 4, Order::Little);
  PutNumber(bmp, width, 2, Order::Little);
  PutNumber(bmp, height, 2, Order::Little);
  PutNumber(bmp, 1, 2, Order::Little);
  PutNumber(bmp, 24, 2, Order::Little);
  bmp.resize(32, 0);
  return bmp;
}

// Start of image, a JFIF segment, a Huffman table segment (whose marker lies in the frame range
// but is no frame), fill bytes, then a frame header with the given marker.
Bytes Jpeg(std::uint8_t frameMarker, std::uint16_t width, std::uint16_t height) {
  // APP0 spans bytes 2 to 19 and the table segment spans 20 to 27. A fill 0xFF at 28 precedes the
  // frame marker, the height sits at 34 and the width at 36, and the file is 42 bytes in all.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  PutNumber(jpeg, 16, 2, Order::Big);
  PutText(jpeg, "JFIF");
  jpeg.insert(jpeg.end(), {0, 1, 1, 1, 0, 72, 0, 72, 0, 0});
  jpeg.insert(jpeg.end(), {0xFF, 0xC4});
  PutNumber(jpeg, 6, 2, Order::Big);
  jpeg.insert(jpeg.end(), {0x00, 0xC4, 0xC0, 0x00});
  jpeg.insert(jpeg.end(), {0xFF, 0xFF, frameMarker});
  PutNumber(jpeg, 11, 2, Order::Big);
  jpeg.push_back(8);
  PutNumber(jpeg, height, 2, Order::Big);
  PutNumber(jpeg, width, 2, Order::Big);
  jpeg.insert(jpeg.end(), {1, 1, 0x11, 0});
  return jpeg;
}

// Header, then at offset 8 a directory of three entries: another tag, the width as SHORT and the
// height as LONG.
Bytes Tiff(Order order, std::uint16_t width, std::uint32_t height) {
  Bytes tiff;
  PutText(tiff, order == Order::Little ? "II" : "MM");
  PutNumber(tiff, 42, 2, order);
  PutNumber(tiff, 8, 4, order);
  PutNumber(tiff, 3, 2, order);
  // Entries start at 10 and take 12 bytes each, with a count of 1 and the value inline; a SHORT
  // takes two bytes plus two of padding, so the height entry spans bytes 34 to 45.
  const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
    PutNumber(tiff, tag, 2, order);
    PutNumber(tiff, type, 2, order);
    PutNumber(tiff, 1, 4, order);
    if (type == 3) {
      PutNumber(tiff, value, 2, order);
      PutNumber(tiff, 0, 2, order);
    } else {
      PutNumber(tiff, value, 4, order);
    }
  };
  entry(254, 4, 0);
  entry(256, 3, width);
  entry(257, 4, height);
  PutNumber(tiff, 0, 4, order);
  return tiff;
}

// Height at 14 and width at 18, both big-endian, after six zero bytes that pad the header to 12.
Bytes Psd(std::uint32_t width, std::uint32_t height) {
  Bytes psd;
  PutText(psd, "8BPS");
  PutNumber(psd, 1, 2, Order::Big);
  psd.resize(12, 0);
  PutNumber(psd, 3, 2, Order::Big);
  PutNumber(psd, height, 4, Order::Big);
  PutNumber(psd, width, 4, Order::Big);
  PutNumber(psd, 8, 2, Order::Big);
  PutNumber(psd, 3, 2, Order::Big);
  return psd;
}

struct Case {
  std::string name;
  Bytes bytes;
  std::optional<PictureDimensions> expected;
};

// Keeps gtest's failure output to the case name instead of a dump of the bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

PictureDimensions Size(std::uint64_t width, std::uint64_t height) { return {width, height}; }

Bytes TiffWithDirectoryAt(std::uint32_t offset) {
  Bytes tiff = Tiff(Order::Little, 10, 20);
  tiff[4] = static_cast<std::uint8_t>(offset);
  tiff[5] = static_cast<std::uint8_t>(offset >> 8);
  tiff[6] = static_cast<std::uint8_t>(offset >> 16);
  tiff[7] = static_cast<std::uint8_t>(offset >> 24);
  return tiff;
}

// Overwrites the APP0 length at bytes 4 and 5: 0xFFFF runs past the file, 1 is below the two bytes
// the field itself takes, and 15 ends the segment one byte early, so a zero is read where a marker
// must start.
Bytes JpegWithSegmentLength(std::uint16_t length) {
  Bytes jpeg = Jpeg(0xC0, 10, 20);
  jpeg[4] = static_cast<std::uint8_t>(length >> 8);
  jpeg[5] = static_cast<std::uint8_t>(length);
  return jpeg;
}

std::vector<Case> Cases() {
  // Screen 10 x 10 with an image at (5, 7) of 20 x 30, so the expected size is max(10, 5 + 20) =
  // 25 by max(10, 7 + 30) = 37. GifImageFarOutside likewise needs 65535 + 65535 = 131070 without
  // wrapping, and BmpLowestHeight needs INT32_MIN negated to 2147483648, which lies outside int32.
  const Bytes gif = Gif(10, 10, GifImage{5, 7, 20, 30});
  // PngCutInsideIhdr keeps two of the four height bytes. GifDescriptorCutOff at 33 keeps six
  // descriptor bytes and GifExtensionCutOff at 26 ends inside the extension, and both still give
  // the screen size. GifScreenCutOff at 12 keeps width and height but not the 13-byte screen, and
  // it yields nothing. PsdCutOff at 21 and JpegCutInsideFrame at 37 each leave the width one byte
  // short.
  return {
      {"Png", Png(640, 480), Size(640, 480)},
      {"PngCutInsideIhdr", Cut(Png(640, 480), 22), std::nullopt},
      {"PngFirstChunkNotIhdr", [] {
         Bytes png = Png(640, 480);
         // Byte 12 starts the chunk type, so the first chunk becomes iHDR.
         png[12] = 'i';
         return png;
       }(), std::nullopt},
      // A tiny file may claim a huge picture; that claim is exactly what must come through.
      {"GifHugeClaim", Gif(65535, 65535, GifImage{0, 0, 65535, 65535}), Size(65535, 65535)},
      {"GifImageReachesPastScreen", gif, Size(25, 37)},
      {"GifImageInsideScreen", Gif(100, 80, GifImage{1, 2, 10, 10}), Size(100, 80)},
      {"GifImageFarOutside", Gif(1, 1, GifImage{65535, 65535, 65535, 65535}),
       Size(131070, 131070)},
      {"GifNoImage", Gif(10, 10, std::nullopt), Size(10, 10)},
      {"GifDescriptorCutOff", Cut(gif, gif.size() - 10), Size(10, 10)},
      {"GifExtensionCutOff", Cut(gif, 26), Size(10, 10)},
      {"GifScreenCutOff", Cut(gif, 12), std::nullopt},
      {"BmpHugeClaim", Bmp(32768, 32768), Size(32768, 32768)},
      {"BmpTopDown", Bmp(100, -200), Size(100, 200)},
      {"BmpLowestHeight", Bmp(1, INT32_MIN), Size(1, 2147483648u)},
      {"BmpHighestHeight", Bmp(1, INT32_MAX), Size(1, 2147483647u)},
      {"BmpCoreHeader", BmpCore(300, 65535), Size(300, 65535)},
      {"BmpCutBeforeHeight", Cut(Bmp(100, 200), 25), std::nullopt},
      {"BmpCutBeforeHeaderSize", Cut(Bmp(100, 200), 17), std::nullopt},
      {"BmpUnknownHeaderSize", [] {
         Bytes bmp = Bmp(100, 200);
         // 20 is neither of the header sizes 40 and 12 that the other BMP cases use.
         bmp[14] = 20;
         return bmp;
       }(), std::nullopt},
      {"JpegBaseline", Jpeg(0xC0, 1024, 768), Size(1024, 768)},
      {"JpegProgressive", Jpeg(0xC2, 65535, 1), Size(65535, 1)},
      {"JpegLossless", Jpeg(0xCF, 3, 4), Size(3, 4)},
      {"JpegCutInsideFrame", Cut(Jpeg(0xC0, 1024, 768), 37), std::nullopt},
      {"JpegSegmentPastEnd", JpegWithSegmentLength(0xFFFF), std::nullopt},
      {"JpegSegmentLengthTooSmall", JpegWithSegmentLength(1), std::nullopt},
      {"JpegScanBeforeFrame", Jpeg(0xDA, 10, 20), std::nullopt},
      {"JpegNoMarkerAfterSegment", JpegWithSegmentLength(15), std::nullopt},
      {"TiffLittleEndian", Tiff(Order::Little, 3000, 70000), Size(3000, 70000)},
      {"TiffBigEndian", Tiff(Order::Big, 3000, 70000), Size(3000, 70000)},
      {"TiffDirectoryCutOff", Cut(Tiff(Order::Big, 3000, 70000), 40), std::nullopt},
      {"TiffDirectoryPastEnd", TiffWithDirectoryAt(0xFFFFFFF0u), std::nullopt},
      {"Psd", Psd(30000, 20000), Size(30000, 20000)},
      {"PsdCutOff", Cut(Psd(30000, 20000), 21), std::nullopt},
      {"Empty", {}, std::nullopt},
      {"UnknownSignature", Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '4', 0, 0, 0, 0}, std::nullopt},
  };
}

class HeaderDimensions : public testing::TestWithParam<Case> {};

TEST_P(HeaderDimensions, ReadsTheClaimedSize) {
  const Case& c = GetParam();
  // A copy of exactly the fixture's size, so the sanitizer build catches a read past it.
  const Bytes exact(c.bytes.begin(), c.bytes.end());
  const std::optional<PictureDimensions> read = PictureDimensionsFromBytes(exact);
  // Presence is compared first, so the branch below may dereference expected.
  ASSERT_EQ(read.has_value(), c.expected.has_value());
  if (read) {
    EXPECT_EQ(read->width, c.expected->width);
    EXPECT_EQ(read->height, c.expected->height);
  }
}

// Test names come from Case::name, so each name must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, HeaderDimensions, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace vm::image
