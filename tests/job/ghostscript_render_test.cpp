// The Ghostscript harness the job tests render with: where CMYK pixels land and with what
// values, what counts as an error report, and the separation files it reads.
#include "support/ghostscript_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_text.h"

namespace vm::test {
namespace {

// 3 x 2 CMYK pixels, top row first. The data start with LF and CR, so a scanner that leaves
// part of the line end before the data, or takes a data byte for one, shifts every pixel.
constexpr std::uint8_t kPixels[2][3][4] = {{{0x0A, 0x0D, 3, 4}, {255, 0, 128, 0}, {0, 255, 0, 77}},
                                           {{200, 100, 50, 25}, {0, 0, 0, 255}, {10, 20, 30, 40}}};

// Coordinates for the job, written with FixedDecimal and a decimal count of 6.
std::string Points(double value) { return platform::FixedDecimal(value, 6); }

// A job painting kPixels one device pixel each, the top-left one on device pixel (left, top) of
// a device `deviceHeight` pixels high. The data follow the token `beginimage` and `endOfLine`.
std::string ImageJob(const RenderRequest& request, int deviceHeight, int left, int top,
                     std::string_view endOfLine) {
  // The device's pixel grid starts at the sheet's lower-left corner.
  const double x = left * 72.0 / request.xDpi;
  // Device rows count down from the top, but user space counts up from the bottom. The image's
  // lowest row therefore lies deviceHeight - top - 2 rows up. At 72 dpi with height 842, top 140
  // and left 100, that gives y = 700 and x = 100 points.
  const double y = (deviceHeight - top - 2) * 72.0 / request.yDpi;
  // beginimage reads its 24 data bytes from the job itself, right after the token. The matrix puts
  // the first data row at the top, and Decode leaves the components unscaled.
  std::string job =
      "%!PS\n"
      "/DeviceCMYK setcolorspace\n"
      "/beginimage {\n"
      "  << /ImageType 1 /Width 3 /Height 2 /BitsPerComponent 8 /Decode [0 1 0 1 0 1 0 1]\n"
      "     /ImageMatrix [3 0 0 -2 0 2] /DataSource currentfile /MultipleDataSources false >>\n"
      "  image\n"
      "} def\n";
  // Moves the origin to the image's lower-left device pixel, then scales the unit square to 3 by 2
  // device pixels, e.g. 3 * 72 / 96.5 points wide.
  job += Points(x) + " " + Points(y) + " translate " + Points(3 * 72.0 / request.xDpi) + " " +
         Points(2 * 72.0 / request.yDpi) + " scale\n";
  job += "beginimage";
  // The single end of line after the token, LF or CR LF, belongs to the token line. The 24 data
  // bytes begin right after it.
  job += endOfLine;
  // Appends the pixels raw, top row first, four bytes each.
  for (const auto& row : kPixels) {
    for (const auto& pixel : row) job.append(reinterpret_cast<const char*>(pixel), 4);
  }
  // The LF after the data ends the data line before showpage.
  job += "\nshowpage\n";
  return job;
}

// Every byte of the plane is 255 minus the image's component where the image lies, 255 elsewhere.
::testing::AssertionResult ShowsComponent(const Separation& plane, int component, int left, int top,
                                          int width, int height) {
  // The size is checked first, so the loop below never reads outside the plane.
  if (plane.width != width || plane.height != height ||
      plane.bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return ::testing::AssertionFailure() << "plane of " << plane.width << " x " << plane.height
                                         << " pixels (" << plane.bytes.size() << " bytes)";
  }
  // The first five wrong bytes are named in the failure text, and the total count of wrong bytes
  // ends it.
  int wrong = 0;
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inImage = x >= left && x < left + 3 && y >= top && y < top + 2;
      // For example, device pixel (101, 140) is image pixel (1, 0), which is {255, 0, 128, 0}.
      // Cyan there expects 0 and yellow expects 127.
      const int expected = inImage ? 255 - kPixels[y - top][x - left][component] : 255;
      if (plane.at(x, y) == expected) continue;
      if (++wrong <= 5) {
        result << "(" << x << ", " << y << ") is " << int{plane.at(x, y)} << ", not " << expected
               << "; ";
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return result << wrong << " bytes wrong";
}

TEST(GhostscriptRender, CmykImagePixelsLandUnchangedOnTheirDevicePixels) {
  struct Case {
    const char* name;
    double xDpi, yDpi;
    int deviceWidth, deviceHeight;  // round(595 and 842 points * dpi / 72)
    std::string_view endOfLine;
  };
  // 595 * 96.5 / 72 is about 797.47, which rounds to 797 pixels wide. 842 * 80.25 / 72 is about
  // 938.48, which rounds to 938 pixels high.
  const Case cases[] = {
      {"72 dpi", 72, 72, 595, 842, "\n"},
      {"96.5 x 80.25 dpi", 96.5, 80.25, 797, 938, "\n"},
      {"CR LF before the data", 72, 72, 595, 842, "\r\n"},
  };
  // Far enough from every edge that the whole image lies on the device at each of the three
  // resolutions.
  const int left = 100, top = 140;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderRequest request;
    request.xDpi = c.xDpi;
    request.yDpi = c.yDpi;
    // The job needs the request's resolution, so it is built before being stored in the request.
    const std::string job = ImageJob(request, c.deviceHeight, left, top, c.endOfLine);
    request.job = job;
    const RenderResult result = RenderSeparations(request);
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_FALSE(result.reportedError) << result.output;
    EXPECT_EQ(result.exitStatus, 0);
    // The plane order matches the component index into kPixels: cyan 0, magenta 1, yellow 2, black
    // 3.
    const Separation* planes[] = {&result.cyan, &result.magenta, &result.yellow, &result.black};
    for (int component = 0; component < 4; ++component) {
      EXPECT_TRUE(
          ShowsComponent(*planes[component], component, left, top, c.deviceWidth, c.deviceHeight))
          << "component " << component;
    }
  }
}

TEST(GhostscriptRender, ErrorsAreThoseTheJobDidNotCatch) {
  struct Case {
    const char* name;
    std::string job;
    bool ran;
    bool reportedError;
    std::string_view outputPart;
  };
  // An uncaught error stops the run. A caught one with only status lines does not count. A
  // printer-style Error report counts even though gs ends well. Bytes after %%EOF are harmless. No
  // page fails the run without an error, and a second page fails it with one.
  const Case cases[] = {
      {"undefined name", "%!PS\nvellumarkNoSuchName\nshowpage\n", false, true,
       "vellumarkNoSuchName"},
      {"caught, with harmless status lines",
       "%!PS\n{ vellumarkNoSuchName } stopped pop\n"
       "(%%[ ProductName: Vellum ]%%) = (%%[Page: 1]%%) = (Failed) = flush\n"
       "showpage (%%[LastPage]%%) = flush\n",
       true, false, "%%[LastPage]%%"},
      // A printer's handler reports the error and carries on; gs itself ends well.
      {"a printer's error report",
       "%!PS\n(%%[ Error: ioerror; OffendingCommand: readstring ]%%) = flush showpage\n", true,
       true, "OffendingCommand: readstring"},
      {"end of job after the end of file",
       "%!PS\n0 0 0 1 setcmykcolor 0 0 10 10 rectfill showpage\n%%EOF\r\n"
       "\x1b%-12345X\x1b%-12345X@PJL EOJ\r\n\x04",
       true, false, ""},
      {"no page", "%!PS\n", false, false, "did the job print a page"},
      {"a second page", "%!PS\nshowpage showpage\n", false, true, "more than one page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderRequest request;
    request.job = c.job;
    const RenderResult result = RenderSeparations(request);
    EXPECT_EQ(result.ran, c.ran) << result.output;
    EXPECT_EQ(result.reportedError, c.reportedError) << result.output;
    // The end-of-job case gives an empty part, which find always matches at 0, so that case checks
    // no output.
    EXPECT_NE(result.output.find(c.outputPart), std::string::npos) << result.output;
  }
}

// ---------------------------------------------------------------------------------------------
// Separation files written here, to reach the reader's refusals.

constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4;

// One directory entry. Its values are written in the width of its type, and a set count or offset
// replaces the computed one so that broken files can be built.
struct TiffEntry {
  std::uint16_t tag, type;
  std::vector<std::uint32_t> values;
  std::optional<std::uint32_t> count, offset;  // written in place of the true ones
};

// A whole file: the pixels sit right after the 8-byte header, and the directory follows them.
struct TiffParts {
  bool bigEndian = false;
  std::string pixels;  // right after the header
  std::vector<TiffEntry> entries;
};

// Returns the entry for a tag. If there is none, a SHORT entry with no values is added at the end
// of the directory.
TiffEntry& Entry(TiffParts& parts, std::uint16_t tag) {
  for (TiffEntry& entry : parts.entries) {
    if (entry.tag == tag) return entry;
  }
  return parts.entries.emplace_back(TiffEntry{tag, kShort, {}, {}, {}});
}

// 4 x 3 pixels valued 0 to 11, in strips of `rowsPerStrip` rows (none: no RowsPerStrip field).
TiffParts Picture(bool bigEndian, std::uint16_t stripType,
                  std::optional<std::uint32_t> rowsPerStrip) {
  TiffParts parts;
  parts.bigEndian = bigEndian;
  for (char value = 0; value < 12; ++value) parts.pixels += value;
  std::vector<std::uint32_t> offsets, counts;
  // Without RowsPerStrip, all three rows form one strip.
  const std::uint32_t rows = rowsPerStrip.value_or(3);
  for (std::uint32_t row = 0; row < 3; row += rows) {
    // Pixels start at byte 8, four bytes per row. With two rows per strip, that gives offsets 8
    // and 16 and byte counts 8 and 4.
    offsets.push_back(8 + row * 4);
    counts.push_back(std::min<std::uint32_t>(rows, 3 - row) * 4);
  }
  // Width 4, height 3, 8 bits, compression 1 and photometric 1, then the strip offsets, one sample
  // per pixel and the strip byte counts.
  parts.entries = {{256, kShort, {4}, {}, {}}, {257, kLong, {3}, {}, {}},
                   {258, kShort, {8}, {}, {}}, {259, kShort, {1}, {}, {}},
                   {262, kShort, {1}, {}, {}}, {273, stripType, offsets, {}, {}},
                   {277, kShort, {1}, {}, {}}, {279, stripType, counts, {}, {}}};
  // RowsPerStrip is placed last, after tag 279.
  if (rowsPerStrip) parts.entries.push_back({278, kLong, {*rowsPerStrip}, {}, {}});
  return parts;
}

std::string Serialise(const TiffParts& parts) {
  std::string file;
  const auto put = [&](std::string& out, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i) {
      const int shift = 8 * (parts.bigEndian ? length - 1 - i : i);
      out += static_cast<char>((value >> shift) & 0xFF);
    }
  };
  file += parts.bigEndian ? "MM" : "II";
  put(file, 42, 2);
  // The directory starts after the header and the pixels: 8 + 12 = 20 for this picture.
  const std::uint32_t directory = static_cast<std::uint32_t>(8 + parts.pixels.size());
  put(file, directory, 4);
  file += parts.pixels;
  put(file, static_cast<std::uint32_t>(parts.entries.size()), 2);
  std::string extra;  // values longer than four bytes, after the directory
  // Out-of-line values start after the entry count, 12 bytes per entry and the 4-byte
  // next-directory field. With nine entries that is 20 + 2 + 108 + 4 = 134.
  const std::uint32_t extraStart =
      directory + 2 + 12 * static_cast<std::uint32_t>(parts.entries.size()) + 4;
  for (const TiffEntry& entry : parts.entries) {
    // SHORT takes 2 bytes per value, ASCII 1, and LONG or any other type 4.
    const int width = entry.type == kShort ? 2 : entry.type == kAscii ? 1 : 4;
    std::string values;
    for (std::uint32_t value : entry.values) put(values, value, width);
    put(file, entry.tag, 2);
    put(file, entry.type, 2);
    put(file, entry.count.value_or(static_cast<std::uint32_t>(entry.values.size())), 4);
    // Values of four bytes or less sit in the entry, padded with zeros. A set offset forces the
    // out-of-line form even for those.
    if (values.size() <= 4 && !entry.offset) {
      file += values + std::string(4 - values.size(), '\0');
    } else {
      put(file, entry.offset.value_or(extraStart + static_cast<std::uint32_t>(extra.size())), 4);
      extra += values;
    }
  }
  put(file, 0, 4);  // no next directory
  // The out-of-line values follow the next-directory field, in entry order.
  return file + extra;
}

TEST(SeparationTiff, ReadsStripsOfEitherByteOrderAndFieldType) {
  struct Case {
    const char* name;
    TiffParts parts;
  };
  const Case cases[] = {
      {"little-endian, one strip, SHORT", Picture(false, kShort, 3)},
      {"big-endian, a strip a row, LONG", Picture(true, kLong, 1)},
      {"big-endian, a short last strip, SHORT", Picture(true, kShort, 2)},
      {"no RowsPerStrip: one strip", Picture(false, kLong, std::nullopt)},
  };
  const std::vector<std::uint8_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string failure;
    // On refusal the reader returns nothing and puts its reason in failure.
    const std::optional<Separation> read = ReadSeparationTiff(Serialise(c.parts), failure);
    ASSERT_TRUE(read) << failure;
    EXPECT_EQ(read->width, 4);
    EXPECT_EQ(read->height, 3);
    EXPECT_EQ(read->bytes, expected);
    // at takes the column, then the row: column 1 of row 2 is 2 * 4 + 1 = 9.
    EXPECT_EQ(read->at(1, 2), 9);
  }
}

TEST(SeparationTiff, RefusesOtherPicturesAndAnythingOutsideTheFile) {
  struct Case {
    const char* name;
    std::function<void(TiffParts&)> edit;
    std::function<void(std::string&)> editFile;
    std::string_view failurePart;
  };
  const auto none = [](TiffParts&) {};
  const auto noFileEdit = [](std::string&) {};
  // Replaces the values of one tag, adding the entry when it is absent.
  const auto set = [](std::uint16_t tag, std::vector<std::uint32_t> values) {
    return [tag, values](TiffParts& parts) { Entry(parts, tag).values = values; };
  };
  // In the little-endian file, setting byte 5 of the directory offset adds 256, moving the
  // directory from 20 to 276. Cutting the file at 58 bytes keeps the header, the pixels, the entry
  // count and only three of the nine entries.
  const Case cases[] = {
      {"cut inside the header", none, [](std::string& f) { f.resize(6); }, "too short"},
      {"no byte order mark", none, [](std::string& f) { f[0] = 'X'; }, "byte order"},
      {"directory beyond the end", none, [](std::string& f) { f[5] = '\x01'; },
       "directory at 276 lies outside"},
      {"directory cut short", none, [](std::string& f) { f.resize(8 + 12 + 2 + 12 * 3); },
       "run past the end"},
      {"compressed", set(259, {5}), noFileEdit, "Compression is 5"},
      {"16 bits a sample", set(258, {16}), noFileEdit, "BitsPerSample is 16"},
      {"white is zero", set(262, {0}), noFileEdit, "PhotometricInterpretation is 0"},
      {"strip offsets as text", [](TiffParts& p) { Entry(p, 273).type = kAscii; }, noFileEdit,
       "StripOffsets is of type 2"},
      // 0x40000001 LONG values are 4 bytes more than 2^32: wrapped to 32 bits, they would fit.
      {"strip offsets counted past 2^32",
       [](TiffParts& p) {
         // The offset 8 points into the pixels, so only the huge count can put the values outside
         // the file.
         Entry(p, 273).count = 0x40000001;
         Entry(p, 273).offset = 8;
       },
       noFileEdit, "lie outside the file"},
      {"a strip beyond the end", set(273, {8, 12, 0xFFFFFFFE}), noFileEdit, "strip 2"},
      {"a strip short of its row", set(279, {4, 4, 3}), noFileEdit, "strip 2"},
      {"more pixels than the file has bytes",
       [](TiffParts& p) {
         // 65535 by 65535 one-byte pixels need far more bytes than the file holds.
         Entry(p, 256).values = {65535};
         Entry(p, 257).values = {65535};
       },
       noFileEdit, "does not fit"},
      {"no rows in a strip", set(278, {0}), noFileEdit, "RowsPerStrip is 0"},
      {"strips for other rows", set(278, {2}), noFileEdit, "for 2 strips"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a little-endian file of three one-row strips that reads successfully,
    // so the edit alone causes the refusal. With RowsPerStrip set to 2, those three strips no
    // longer match the two strips expected.
    TiffParts parts = Picture(false, kLong, 1);
    c.edit(parts);
    std::string file = Serialise(parts);
    // File edits run after serialising, to damage bytes that the parts can't describe.
    c.editFile(file);
    std::string failure;
    // The reason must name the part of the file that was refused.
    EXPECT_FALSE(ReadSeparationTiff(file, failure));
    EXPECT_NE(failure.find(c.failurePart), std::string::npos) << failure;
  }
}

}  // namespace
}  // namespace vm::test
