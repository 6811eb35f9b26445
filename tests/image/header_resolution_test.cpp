/*
 * Tests the resolution readers for PNG, PSD, BMP, JPEG, TIFF and GIF, each of which takes bytes or
 * a path and writes dots per inch into two float references. Builders produce minimal headers that
 * carry known densities. ReadWith and ReadFileWith pre-fill both outputs with a start value, so a
 * written fallback can be told apart from an untouched output. Byte-level tests cover unit
 * conversions, range checks and truncation. File tests cover how much of a file each reader sees,
 * unreadable paths, FileKindOf and the name-driven dispatch of ReadResolutionForPath.
 */
#include "image/header_resolution.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/file_kind.h"
#include "support/test_support.h"

namespace vm::image {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteReader = void (*)(std::span<const std::uint8_t>, float&, float&);
using FileReader = void (*)(const std::string&, float&, float&);

// A start value no reader produces, so a reader that forgets to set its fallback shows up.
constexpr float kUnset = 1.0f;
// Slack for float conversions such as 11811 px/m becoming 299.9994 dpi.
constexpr float kTolerance = 1e-3f;

enum class Order { Little, Big };

// Same encoder as in the dimensions test, but it defaults to big-endian, the order of the PNG, PSD
// and JPEG fields built here.
void PutNumber(Bytes& bytes, std::uint32_t value, int width, Order order = Order::Big) {
  for (int i = 0; i < width; ++i) {
    const int shift = order == Order::Big ? 8 * (width - 1 - i) : 8 * i;
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// Overwrites in place rather than appending, so at plus width must already lie inside bytes.
void PutNumberAt(Bytes& bytes, std::size_t at, std::uint32_t value, int width, Order order) {
  Bytes encoded;
  PutNumber(encoded, value, width, order);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutText(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// Index of the first occurrence of text, or bytes.size() when it is absent.
std::size_t OffsetOf(const Bytes& bytes, std::string_view text) {
  return static_cast<std::size_t>(
      std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Dpi {
  float x;
  float y;
};

// Runs on a copy allocated at exactly the size, so the sanitizer build catches any read past it.
Dpi ReadWith(ByteReader reader, const Bytes& bytes, float start = kUnset) {
  const Bytes exact(bytes.begin(), bytes.end());
  Dpi dpi{start, start};
  reader(exact, dpi.x, dpi.y);
  return dpi;
}

Dpi ReadFileWith(FileReader reader, const std::string& path, float start = kUnset) {
  Dpi dpi{start, start};
  reader(path, dpi.x, dpi.y);
  return dpi;
}

// Signature, IHDR, an optional filler chunk of `fillerBytes`, pHYs, IEND (CRCs left 0).
Bytes PngWithPhys(std::uint32_t xPerUnit, std::uint32_t yPerUnit, std::uint8_t unit,
                  std::size_t fillerBytes = 0) {
  // With no filler, the pHYs type sits at offset 37, its densities at 41 and 45 and its unit byte
  // at 49; a filler chunk shifts all of these by 12 plus fillerBytes.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutNumber(png, 13, 4);
  PutText(png, "IHDR");
  PutNumber(png, 640, 4);
  PutNumber(png, 480, 4);
  png.insert(png.end(), {8, 2, 0, 0, 0});
  PutNumber(png, 0, 4);
  if (fillerBytes > 0) {
    PutNumber(png, static_cast<std::uint32_t>(fillerBytes), 4);
    PutText(png, "IDAT");
    png.resize(png.size() + fillerBytes, 0x5A);
    PutNumber(png, 0, 4);
  }
  PutNumber(png, 9, 4);
  PutText(png, "pHYs");
  PutNumber(png, xPerUnit, 4);
  PutNumber(png, yPerUnit, 4);
  png.push_back(unit);
  PutNumber(png, 0, 4);
  PutNumber(png, 0, 4);
  PutText(png, "IEND");
  PutNumber(png, 0, 4);
  return png;
}

Bytes PngWithoutPhys() {
  Bytes png = PngWithPhys(11811, 11811, 1);
  // Lowering the first letter keeps every length intact while the chunk type no longer matches.
  png[OffsetOf(png, "pHYs")] = 't';
  return png;
}

// "8BPS" header, a thumbnail resource (which must not be mistaken for resolution info), then the
// resolution-info resource at `resourceAt` (x.5 dpi, to show the fraction is dropped), padded
// with zeros to `totalBytes`.
Bytes PsdFile(std::size_t resourceAt, std::uint16_t xDpi, std::uint16_t yDpi,
              std::size_t totalBytes) {
  // The first resource ends at byte 34, so a smaller resourceAt would cut into it. The resolution
  // block has a 12-byte head; then, per axis, the integer dpi is followed by 0x8000 as the
  // fraction and two more fields. That puts the x integer at resourceAt + 12 and the y integer at
  // resourceAt + 20 and 21. For example, 360 is stored as 360.5 and expected back as 360.
  Bytes psd;
  PutText(psd, "8BPS");
  PutNumber(psd, 1, 2);
  PutText(psd, "8BIM");
  PutNumber(psd, 0x0404, 2);
  PutNumber(psd, 0, 2);
  PutNumber(psd, 16, 4);
  psd.resize(psd.size() + 16, 0x77);
  psd.resize(resourceAt, 0);
  PutText(psd, "8BIM");
  PutNumber(psd, 0x03ED, 2);
  PutNumber(psd, 0, 2);   // empty name, padded to even
  PutNumber(psd, 16, 4);  // data size
  for (std::uint16_t dpi : {xDpi, yDpi}) {
    PutNumber(psd, dpi, 2);
    PutNumber(psd, 0x8000, 2);
    PutNumber(psd, 1, 2);  // units: per inch
    PutNumber(psd, 1, 2);
  }
  // A totalBytes smaller than the content leaves it unpadded, which PsdFile(..., 0) relies on.
  psd.resize(std::max(psd.size(), totalBytes), 0);
  return psd;
}

// File header and bitmap information header of a 24-bit picture, 54 bytes.
Bytes Bmp(std::int32_t xPerMetre, std::int32_t yPerMetre) {
  Bytes bmp;
  PutText(bmp, "BM");
  PutNumber(bmp, 54, 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  PutNumber(bmp, 54, 4, Order::Little);
  PutNumber(bmp, 40, 4, Order::Little);
  PutNumber(bmp, 640, 4, Order::Little);
  PutNumber(bmp, 480, 4, Order::Little);
  PutNumber(bmp, 1, 2, Order::Little);
  PutNumber(bmp, 24, 2, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  // The horizontal density lands at offset 38 and the vertical one at 42, so the header ends at
  // 46.
  PutNumber(bmp, static_cast<std::uint32_t>(xPerMetre), 4, Order::Little);
  PutNumber(bmp, static_cast<std::uint32_t>(yPerMetre), 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  PutNumber(bmp, 0, 4, Order::Little);
  return bmp;
}

// SOI, an APP0 JFIF segment, then the start of a quantisation table.
Bytes Jfif(std::uint8_t units, std::uint16_t xDensity, std::uint16_t yDensity) {
  // The identifier sits at 6, the units at 13 and the big-endian densities at 14 and 16, so 18
  // bytes hold every field the reader needs; the rest only pads the file to 80 bytes.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
  PutText(jpeg, std::string_view("JFIF\0", 5));
  jpeg.insert(jpeg.end(), {0x01, 0x02, units});
  PutNumber(jpeg, xDensity, 2);
  PutNumber(jpeg, yDensity, 2);
  jpeg.insert(jpeg.end(), {0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43});
  jpeg.resize(80, 0x10);
  return jpeg;
}

Bytes ExifOnlyJpeg() {
  // A reader that took the JFIF offsets without finding the identifier would see units 1 and
  // densities 0x0101, 257 dpi, instead of the fallback.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x40};
  PutText(jpeg, std::string_view("Exif\0\0MM\0*", 10));
  jpeg.resize(80, 0x01);  // plenty of 1s where JFIF units and densities would be
  return jpeg;
}

// Numerator and denominator are written after the directory; the entry itself holds only their
// offset.
struct TiffEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t numerator;
  std::uint32_t denominator;
};

constexpr std::uint16_t kXRes = 282;
constexpr std::uint16_t kYRes = 283;
constexpr std::uint16_t kRational = 5;
constexpr std::uint16_t kShort = 3;
constexpr std::size_t kTiffDirectoryAt = 8;

// Entry i starts after the 2-byte count at 10 + 12i, and its value field lies 8 bytes further in,
// e.g. at 30 for entry 1.
std::size_t TiffEntryAt(std::size_t index) { return kTiffDirectoryAt + 2 + 12 * index; }

// One directory at offset 8 holding `entries`, then the rationals they point at.
Bytes Tiff(Order order, const std::vector<TiffEntry>& entries, std::uint32_t nextDirectory = 0) {
  Bytes tiff;
  PutText(tiff, order == Order::Big ? "MM" : "II");
  PutNumber(tiff, 42, 2, order);
  PutNumber(tiff, kTiffDirectoryAt, 4, order);
  PutNumber(tiff, static_cast<std::uint32_t>(entries.size()), 2, order);
  // Values start after the entries and the 4-byte next-directory offset, with 8 bytes per entry,
  // even for SHORT entries. For three entries they start at 50, 58 and 66, which makes PlainTiff
  // 74 bytes.
  const std::size_t valuesAt = TiffEntryAt(entries.size()) + 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    PutNumber(tiff, entries[i].tag, 2, order);
    PutNumber(tiff, entries[i].type, 2, order);
    PutNumber(tiff, 1, 4, order);
    PutNumber(tiff, static_cast<std::uint32_t>(valuesAt + 8 * i), 4, order);
  }
  PutNumber(tiff, nextDirectory, 4, order);
  for (const TiffEntry& entry : entries) {
    PutNumber(tiff, entry.numerator, 4, order);
    PutNumber(tiff, entry.denominator, 4, order);
  }
  return tiff;
}

// 360 x 240 dpi, written as 720/2 and 240/1 after an unrelated entry.
Bytes PlainTiff(Order order) {
  return Tiff(order,
              {{256, kShort, 640, 0}, {kXRes, kRational, 720, 2}, {kYRes, kRational, 240, 1}});
}

TEST(PngResolution, ReadsPhysDensities) {
  struct Case {
    const char* name;
    Bytes png;
    float x, y;
  };
  Bytes physInLastBytes = PngWithPhys(11811, 11811, 1);
  physInLastBytes.resize(OffsetOf(physInLastBytes, "pHYs") + 12);  // unit byte missing
  Bytes physEndsFile = PngWithPhys(11811, 5906, 1);
  physEndsFile.resize(OffsetOf(physEndsFile, "pHYs") + 13);
  // The type sits at offset 1, so its length field would begin before the buffer, and the case
  // expects the fallback.
  Bytes physNearStart = {'x'};
  PutText(physNearStart, "pHYs");
  PutNumber(physNearStart, 11811, 4);
  PutNumber(physNearStart, 11811, 4);
  physNearStart.push_back(1);

  // Densities are multiplied by 0.0254: 11811 px/m gives 299.9994, 2835 gives 72.009 and 5906
  // gives 150.012. Unit 0 yields the 300 fallback, while unit 7 is still read as metres.
  const Case cases[] = {
      {"300 dpi in px/m", PngWithPhys(11811, 11811, 1), 299.9994f, 299.9994f},
      {"different axes", PngWithPhys(2835, 5906, 1), 72.009f, 150.012f},
      {"unit 0 is aspect only", PngWithPhys(2835, 2835, 0), 300, 300},
      {"any other unit counts as metres", PngWithPhys(2835, 2835, 7), 72.009f, 72.009f},
      {"no pHYs", PngWithoutPhys(), 300, 300},
      {"pHYs cut before its unit byte", physInLastBytes, 300, 300},
      {"unit byte is the last byte", physEndsFile, 299.9994f, 150.012f},
      {"marker before offset 3", physNearStart, 300, 300},
      {"empty", {}, 300, 300},
  };
  for (const Case& c : cases) {
    const Dpi dpi = ReadWith(PngResolutionFromBytes, c.png);
    EXPECT_NEAR(dpi.x, c.x, kTolerance) << c.name;
    EXPECT_NEAR(dpi.y, c.y, kTolerance) << c.name;
  }
}

TEST(PsdResolution, ReadsIntegerPartsOfResolutionInfo) {
  struct Case {
    const char* name;
    Bytes psd;
    float x, y;
  };
  // Resource at 40, so the x integer sits at 52 and the y integer at 60 and 61; the cut at 61
  // drops the y's low byte.
  const Bytes whole = PsdFile(40, 360, 180, 120);
  Bytes cutBeforeY = whole;
  cutBeforeY.resize(40 + 21);  // last byte of the vertical integer part missing
  Bytes endsAfterY = whole;
  endsAfterY.resize(40 + 22);
  Bytes otherId = whole;
  // Byte 45 is the low byte of the resource id 0x03ED, so no resolution resource is left.
  otherId[40 + 5] = 0xEE;

  // A resource cut anywhere inside the y integer gives the fallback on both axes, not only on y.
  const Case cases[] = {
      {"resource read", whole, 360, 180},
      {"vertical integer part is the last byte", endsAfterY, 360, 180},
      {"resource cut before it", cutBeforeY, 300, 300},
      {"only other resources", otherId, 300, 300},
      {"zeros", Bytes(100, 0), 300, 300},
      {"empty", {}, 300, 300},
  };
  for (const Case& c : cases) {
    const Dpi dpi = ReadWith(PsdResolutionFromBytes, c.psd);
    // Integer dpi values convert to float exactly, so exact equality holds here.
    EXPECT_EQ(dpi.x, c.x) << c.name;
    EXPECT_EQ(dpi.y, c.y) << c.name;
  }
}

TEST(BmpResolution, ReadsPixelsPerMetre) {
  struct Case {
    const char* name;
    Bytes bmp;
    float x, y;
  };
  Bytes headerOnly = Bmp(11811, 11811);
  headerOnly.resize(46);
  Bytes tooShort = Bmp(11811, 11811);
  tooShort.resize(45);

  // 196 px/m is 4.978 dpi, below 5, and 197 gives 5.0038; a rejected, zero or negative horizontal
  // value sets both axes to 150, while the vertical value is taken unchecked, so 0 comes through
  // as 0.
  const Case cases[] = {
      {"300 dpi", Bmp(11811, 11811), 299.9994f, 299.9994f},
      {"different axes", Bmp(2835, 5906), 72.009f, 150.012f},
      {"0 px/m", Bmp(0, 0), 150, 150},
      {"negative", Bmp(-11811, 11811), 150, 150},
      {"just below 5 dpi", Bmp(196, 11811), 150, 150},
      {"just above 5 dpi", Bmp(197, 11811), 5.0038f, 299.9994f},
      {"vertical value is not checked", Bmp(11811, 0), 299.9994f, 0},
      {"ends right after the vertical value", headerOnly, 299.9994f, 299.9994f},
      {"too short", tooShort, 150, 150},
      {"empty", {}, 150, 150},
  };
  for (const Case& c : cases) {
    const Dpi dpi = ReadWith(BmpResolutionFromBytes, c.bmp);
    EXPECT_NEAR(dpi.x, c.x, kTolerance) << c.name;
    EXPECT_NEAR(dpi.y, c.y, kTolerance) << c.name;
  }
}

TEST(JpegResolution, ReadsJfifDensities) {
  struct Case {
    const char* name;
    Bytes jpeg;
    float x, y;
  };
  // The fields stay at their fixed offsets whichever of the allowed places holds "JFIF".
  Bytes jfifAtSeven = Jfif(1, 200, 100);
  // Writes five characters starting at 6, moving the identifier to 7 while the units and densities
  // stay at 13 to 17.
  std::copy_n("\0JFIF", 5, jfifAtSeven.begin() + 6);
  Bytes jfifAtEight = Jfif(1, 200, 100);
  std::copy_n("\0\0JFIF", 6, jfifAtEight.begin() + 6);
  Bytes endsAfterDensities = Jfif(1, 200, 100);
  endsAfterDensities.resize(18);
  Bytes tooShort = Jfif(1, 200, 100);
  tooShort.resize(17);

  // Per centimetre, 118 x 2.54 = 299.72; units 0 or 3 and a horizontal density of 0 give 300 on
  // both axes.
  const Case cases[] = {
      {"per inch", Jfif(1, 200, 100), 200, 100},
      {"per centimetre", Jfif(2, 118, 118), 299.72f, 299.72f},
      {"aspect ratio only", Jfif(0, 1, 1), 300, 300},
      {"unknown units", Jfif(3, 200, 100), 300, 300},
      {"horizontal 0", Jfif(1, 0, 72), 300, 300},
      {"Exif without JFIF", ExifOnlyJpeg(), 300, 300},
      {"JFIF at offset 7", jfifAtSeven, 200, 100},
      {"JFIF at offset 8 is too late", jfifAtEight, 300, 300},
      {"ends right after the densities", endsAfterDensities, 200, 100},
      {"too short", tooShort, 300, 300},
      {"empty", {}, 300, 300},
  };
  for (const Case& c : cases) {
    const Dpi dpi = ReadWith(JpegResolutionFromBytes, c.jpeg);
    EXPECT_NEAR(dpi.x, c.x, kTolerance) << c.name;
    EXPECT_NEAR(dpi.y, c.y, kTolerance) << c.name;
  }
}

TEST(TiffResolution, ReadsRationalsOfTheOnlyDirectory) {
  struct Case {
    const char* name;
    Bytes tiff;
    float x, y;
  };
  // "MM" with a little-endian 42 is no big-endian header, so the whole file reads little-endian.
  Bytes mixedHeader = PlainTiff(Order::Little);
  mixedHeader[0] = 'M';
  mixedHeader[1] = 'M';

  // 7201/100 reads as 72.01. A nonzero next-directory offset (8, pointing back at this directory)
  // makes both values fall back. A SHORT entry is ignored, a zero denominator rejects only its own
  // axis, 9 is rejected while 10 is kept, and 0xFFFFFFFF/1 becomes 4294967296 in float.
  const Case cases[] = {
      {"little-endian", PlainTiff(Order::Little), 360, 240},
      {"big-endian", PlainTiff(Order::Big), 360, 240},
      {"MM with little-endian magic", mixedHeader, 360, 240},
      {"fraction", Tiff(Order::Little, {{kXRes, kRational, 7201, 100}}), 72.01f, 300},
      {"second directory",
       Tiff(Order::Big, {{kXRes, kRational, 72, 1}, {kYRes, kRational, 72, 1}}, 8), 300, 300},
      {"not RATIONAL", Tiff(Order::Little, {{kXRes, kShort, 72, 1}}), 300, 300},
      {"zero denominator",
       Tiff(Order::Little, {{kXRes, kRational, 72, 0}, {kYRes, kRational, 96, 1}}), 300, 96},
      {"below 10", Tiff(Order::Big, {{kXRes, kRational, 9, 1}, {kYRes, kRational, 10, 1}}),
       300, 10},
      {"huge", Tiff(Order::Little, {{kXRes, kRational, 0xFFFFFFFF, 1}}), 4294967296.0f, 300},
      {"later entry wins",
       Tiff(Order::Little, {{kXRes, kRational, 100, 1}, {kXRes, kRational, 200, 1}}), 200, 300},
      {"no entries", Tiff(Order::Little, {}), 300, 300},
      {"not a TIFF", Bytes(64, 0xAB), 300, 300},
      {"empty", {}, 300, 300},
  };
  for (const Case& c : cases) {
    const Dpi dpi = ReadWith(TiffResolutionFromBytes, c.tiff, kDefaultDpi);
    EXPECT_NEAR(dpi.x, c.x, kTolerance) << c.name;
    EXPECT_NEAR(dpi.y, c.y, kTolerance) << c.name;
  }
}

TEST(TiffResolution, OffsetsOutsideTheFileLeaveTheirValueAt300) {
  struct Case {
    const char* name;
    std::size_t at;  // where the little-endian 32-bit (or 16-bit for counts) value goes
    std::uint32_t value;
    int width;
    float x, y;
  };
  // PlainTiff is 74 bytes; offset 30 is the x entry's value offset field, and pointing it at 70
  // keeps the numerator in bytes 70 to 73 but puts the denominator past the end.
  const std::size_t size = PlainTiff(Order::Little).size();
  const std::size_t xValueOffsetAt = TiffEntryAt(1) + 8;
  const std::uint32_t lastFourBytes = static_cast<std::uint32_t>(size - 4);
  // 0xFFFFFFFC plus the 8 bytes of a rational would wrap to 4 if added in 32 bits, and 73 leaves a
  // directory only one byte long.
  const Case cases[] = {
      {"directory past the end", 4, 0xFFFFFFF0u, 4, 300, 300},
      {"directory in the last byte", 4, static_cast<std::uint32_t>(size - 1), 4, 300, 300},
      {"x value past the end", xValueOffsetAt, 0xFFFFFFF0u, 4, 300, 240},
      {"x value wraps 32 bits", xValueOffsetAt, 0xFFFFFFFCu, 4, 300, 240},
      {"x denominator past the end", xValueOffsetAt, lastFourBytes, 4, 300, 240},
      // The next-directory offset cannot be found, so the entries that are there are read.
      {"count past the end", kTiffDirectoryAt, 0xFFFF, 2, 360, 240},
  };
  for (const Case& c : cases) {
    Bytes tiff = PlainTiff(Order::Little);
    PutNumberAt(tiff, c.at, c.value, c.width, Order::Little);
    const Dpi dpi = ReadWith(TiffResolutionFromBytes, tiff, kDefaultDpi);
    EXPECT_EQ(dpi.x, c.x) << c.name;
    EXPECT_EQ(dpi.y, c.y) << c.name;
  }
}

// Every cut of a good header gives either the full result or the fallback, per value, and never
// reads past the cut (the sanitizer build checks that part).
TEST(HeaderResolution, EveryTruncationGivesTheValueOrTheFallback) {
  struct Case {
    const char* name;
    ByteReader reader;
    Bytes whole;
    float fallback;
  };
  const Case cases[] = {
      {"PNG", PngResolutionFromBytes, PngWithPhys(2835, 5906, 1), 300},
      {"PSD", PsdResolutionFromBytes, PsdFile(40, 360, 180, 0), 300},
      {"BMP", BmpResolutionFromBytes, Bmp(2835, 5906), 150},
      {"JPEG", JpegResolutionFromBytes, Jfif(1, 200, 100), 300},
      {"TIFF little-endian", TiffResolutionFromBytes, PlainTiff(Order::Little), 300},
      {"TIFF big-endian", TiffResolutionFromBytes, PlainTiff(Order::Big), 300},
  };
  for (const Case& c : cases) {
    const Dpi full = ReadWith(c.reader, c.whole, kDefaultDpi);
    // If a full value equalled the fallback, every cut would pass trivially, so this is asserted
    // first.
    ASSERT_NE(full.x, c.fallback) << c.name;
    ASSERT_NE(full.y, c.fallback) << c.name;
    // Sizes run from 0 to one byte short of the whole header.
    for (std::size_t size = 0; size < c.whole.size(); ++size) {
      const Dpi dpi =
          ReadWith(c.reader, Bytes(c.whole.begin(), c.whole.begin() + size), kDefaultDpi);
      EXPECT_TRUE(dpi.x == full.x || dpi.x == c.fallback) << c.name << " cut at " << size;
      EXPECT_TRUE(dpi.y == full.y || dpi.y == c.fallback) << c.name << " cut at " << size;
    }
  }
}

TEST(HeaderResolutionFiles, EachReaderReadsItsShareOfTheFile) {
  test::TempDir dir;
  const auto write = [&](const std::string& name, const Bytes& bytes) {
    test::WriteWholeFile(dir.file(name), AsText(bytes));
    return dir.file(name);
  };

  // PNG and TIFF are read whole, so markers far into the file are found.
  const Dpi png =
      ReadFileWith(ReadPngResolution, write("far.png", PngWithPhys(2835, 5906, 1, 300000)));
  EXPECT_NEAR(png.x, 72.009f, kTolerance);
  EXPECT_NEAR(png.y, 150.012f, kTolerance);

  Bytes tiff = PlainTiff(Order::Big);
  const std::size_t farValueAt = 200000;
  tiff.resize(farValueAt, 0);
  PutNumber(tiff, 600, 4);
  PutNumber(tiff, 1, 4);
  // Points the y entry's value offset at byte 42 to the 600/1 written at 200000, far past any
  // fixed header limit.
  PutNumberAt(tiff, TiffEntryAt(2) + 8, farValueAt, 4, Order::Big);
  const Dpi tiffDpi = ReadFileWith(ReadTiffResolution, write("far.tif", tiff));
  EXPECT_EQ(tiffDpi.x, 360);
  EXPECT_EQ(tiffDpi.y, 600);

  // PSD stops at 65000 bytes: a resource inside is read, one cut by the limit or past it is not,
  // even though the whole file holds it.
  const Dpi inside =
      ReadFileWith(ReadPsdResolution, write("in.psd", PsdFile(100, 360, 180, 70000)));
  EXPECT_EQ(inside.x, 360);
  EXPECT_EQ(inside.y, 180);
  // kPsdHeaderBytes - 21 puts the y integer's second byte at index kPsdHeaderBytes, just past the
  // bytes read. The assertion shows that the byte reader finds the resource in the full buffer, so
  // the fallback comes only from the file limit.
  for (std::size_t resourceAt : {kPsdHeaderBytes - 21, kPsdHeaderBytes + 1000}) {
    const Bytes psd = PsdFile(resourceAt, 360, 180, 70000);
    ASSERT_EQ(ReadWith(PsdResolutionFromBytes, psd).x, 360) << resourceAt;
    const Dpi beyond = ReadFileWith(ReadPsdResolution, write("beyond.psd", psd));
    EXPECT_EQ(beyond.x, 300) << resourceAt;
    EXPECT_EQ(beyond.y, 300) << resourceAt;
  }

  const Dpi bmp = ReadFileWith(ReadBmpResolution, write("a.bmp", Bmp(2835, 2835)));
  EXPECT_NEAR(bmp.x, 72.009f, kTolerance);
  const Dpi jpeg = ReadFileWith(ReadJpegResolution, write("a.jpg", Jfif(2, 118, 118)));
  EXPECT_NEAR(jpeg.y, 299.72f, kTolerance);
  // The GIF reader given PNG content that carries pHYs still reports 150 on both axes.
  const Dpi gif = ReadFileWith(ReadGifResolution, write("a.gif", PngWithPhys(11811, 11811, 1)));
  EXPECT_EQ(gif.x, 150);
  EXPECT_EQ(gif.y, 150);
}

struct FileReaderCase {
  const char* name;
  FileReader reader;
  float fallback;
};

// Each reader's fallback: 150 for GIF and BMP, 300 for the rest.
const FileReaderCase kFileReaders[] = {
    {"GIF", ReadGifResolution, 150},   {"PSD", ReadPsdResolution, 300},
    {"PNG", ReadPngResolution, 300},   {"BMP", ReadBmpResolution, 150},
    {"JPEG", ReadJpegResolution, 300}, {"TIFF", ReadTiffResolution, 300},
};

TEST(HeaderResolutionFiles, UnreadablePathsGiveTheFallback) {
  test::TempDir dir;
  test::WriteWholeFile(dir.file("empty"), "");
  // A missing file, a directory and an empty file, each tried with every reader.
  for (const std::string& path : {dir.file("missing.png"), dir.path(), dir.file("empty")}) {
    for (const FileReaderCase& c : kFileReaders) {
      const Dpi dpi = ReadFileWith(c.reader, path);
      EXPECT_EQ(dpi.x, c.fallback) << c.name << " " << path;
      EXPECT_EQ(dpi.y, c.fallback) << c.name << " " << path;
    }
  }
}

TEST(HeaderResolutionFiles, FileWithoutReadPermissionGivesTheFallback) {
  // chmod 0 does not stop root from reading, so the case would not test anything there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  test::TempDir dir;
  const std::string path = dir.file("locked");
  Bytes everything = PngWithPhys(2835, 2835, 1);
  const Bytes tiff = PlainTiff(Order::Little);
  // PNG and TIFF content together means those two readers would find values if the file could be
  // opened.
  everything.insert(everything.end(), tiff.begin(), tiff.end());
  test::WriteWholeFile(path, AsText(everything));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  for (const FileReaderCase& c : kFileReaders) {
    const Dpi dpi = ReadFileWith(c.reader, path);
    EXPECT_EQ(dpi.x, c.fallback) << c.name;
    EXPECT_EQ(dpi.y, c.fallback) << c.name;
  }
}

TEST(FileKind, LastMarkerInTheNameDecides) {
  struct Case {
    const char* path;
    int kind;
  };
  // The kinds are the ints FileKindOf returns; case is ignored, ".jpeg" matches nothing, and the
  // whole path is searched, directories included, as old.png/file shows.
  const Case cases[] = {
      {"photo.png", 1}, {"PHOTO.JPG", 2}, {"/pics/a.gif", 1}, {"scan.tiff", 1},
      {"Scan.TIF", 1},  {"x.Bmp", 1},     {"x.psd", 1},       {"photo.jpeg", 0},
      {"notes.txt", 0}, {"", 0},          {"png", 0},         {"a.jpg.png", 2},
      {"a.png.jpg", 2}, {"a.jpg.tif", 1}, {"a.jpg.psd", 1},   {"old.png/file", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
}

TEST(ResolutionForPath, RunsTheReadersTheNameCalls) {
  test::TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
    float x, y;
  };
  const Case cases[] = {
      {"PHOTO.PNG", PngWithPhys(11811, 11811, 1), 299.9994f, 299.9994f},
      {"Photo.Jpg", Jfif(2, 118, 118), 299.72f, 299.72f},
      {"scan.TIFF", PlainTiff(Order::Big), 360, 240},
      {"a.bmp", Bmp(2835, 2835), 72.009f, 72.009f},
      {"a.psd", PsdFile(40, 360, 180, 0), 360, 180},
      {"a.gif", PngWithPhys(11811, 11811, 1), 150, 150},
      {"photo.jpeg", Jfif(1, 200, 100), 300, 300},  // no marker, no reader
      // Readers run in their fixed order, not the order in the name: GIF runs after PNG.
      {"pic.gif.png", PngWithPhys(11811, 11811, 1), 150, 150},
      // A later reader that finds nothing puts its own fallback over an earlier result.
      {"pic.bmp.psd", Bmp(2835, 2835), 300, 300},
  };
  for (const Case& c : cases) {
    test::WriteWholeFile(dir.file(c.name), AsText(c.bytes));
    float x = kUnset;
    float y = kUnset;
    ReadResolutionForPath(dir.file(c.name), x, y);
    EXPECT_NEAR(x, c.x, kTolerance) << c.name;
    EXPECT_NEAR(y, c.y, kTolerance) << c.name;
  }

  float x = kUnset;
  float y = kUnset;
  // A missing file still sets the BMP reader's fallback of 150 on both axes.
  ReadResolutionForPath(dir.file("missing.bmp"), x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 150);
}

}  // namespace
}  // namespace vm::image
