/*
 * Checks how BuildGrids turns stored five-byte pixels (cyan, magenta, yellow, black, alpha) into
 * an ink grid and a four-byte preview grid, and how PosterisePreview then rewrites the preview.
 * The fold table is checked exhaustively against two formulas. Orientation is checked by drawing
 * small pictures in '#' and '.', storing them as the loader would, and reading coverage back
 * through SampleTile at one record per pixel, so the turn seen is the one the tile sampler
 * produces.
 */
#include "colour/preview_grids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/preview_tile.h"

namespace vm::colour {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The table is indexed black x 256 + value, so all 65 536 entries are visited. For value 100 and
// black 128 the integer form gives 100 + 128 - (12 800 + 127) / 255 = 228 - 50 = 178, the value
// the fold cases expect.
TEST(BlackFold, EveryValueAndBlackMatchesTheFormulaInExtendedPrecision) {
  const BlackFoldTable& table = BlackFold();
  int mismatches = 0;
  for (int black = 0; black < 256; ++black) {
    for (int value = 0; value < 256; ++value) {
      const long double k = black / 255.0L;
      const long double v = value / 255.0L;
      const long double direct = std::nearbyintl(255.0L * std::min(1.0L, (1 - k) * v + k));
      // The exact result is value + black - value x black / 255, never halfway between two
      // integers, so integer rounding must agree with the extended-precision one.
      const int exact = value + black - (value * black + 127) / 255;
      const int got = table[static_cast<std::size_t>(black) * 256 + value];
      // An entry counts once if it differs from either form, and only the first four are written
      // out. The total is checked after the loops.
      if (got != static_cast<int>(direct) || got != exact) {
        if (++mismatches < 5)
          ADD_FAILURE() << "value " << value << " black " << black << ": table " << got
                        << ", formula " << static_cast<int>(direct) << ", exact " << exact;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A picture as the loader stores it: '#' opaque, '.' transparent, rows bottom to top when
// flipped.
Bytes StoredPicture(const std::vector<std::string>& rows, bool flip) {
  // Each pixel is five bytes: four zero inks, then alpha 255 for '#' or 0 for '.'. With flip the
  // rows are stored in reverse, so each case's expected rows relate to the picture as drawn, not
  // as stored.
  Bytes ink;
  std::vector<std::string> stored = rows;
  if (flip) std::reverse(stored.begin(), stored.end());
  for (const std::string& row : stored)
    for (char pixel : row)
      ink.insert(ink.end(), {0, 0, 0, 0, static_cast<std::uint8_t>(pixel == '#' ? 255 : 0)});
  return ink;
}

// The coverage of a 1:1 tile as rows of '#' and '.'.
std::vector<std::string> CoverageMap(const PreviewGrid& grid, bool rotate) {
  const OrientedSize out = OrientedSizeOf(grid.width, grid.height, rotate);
  TileOptions options;
  options.rotate = rotate;
  // A tile the size of the oriented picture samples each grid pixel once, so records map back to
  // pixels one to one. Only the coverage byte of each record is read.
  const Bytes records = SampleTile(grid, out.width, out.height, {out.width, out.height}, options);
  std::vector<std::string> map(static_cast<std::size_t>(out.height));
  for (int row = 0; row < out.height; ++row)
    for (int column = 0; column < out.width; ++column)
      map[row] += records[PixelOffset(out.width, column, row, kTileRecordBytes) +
                          kTileCoverage] == 255 ? '#' : '.';
  return map;
}

struct OrientationCase {
  const char* name;
  GridOrientation orientation;
  std::vector<std::string> expected;
};

TEST(BuildGrids, OrientationBoxesTurnAndReflectThePicture) {
  const std::vector<std::string> picture = {"##.", "#.."};
  const OrientationCase cases[] = {
      {"as loaded", {}, {"##.", "#.."}},
      {"mirror", {.mirror = true}, {".##", "..#"}},
      {"flip and mirror: upside down", {.mirror = true, .flip = true}, {"#..", "##."}},
      {"flip alone: half turn", {.flip = true}, {"..#", ".##"}},
      // Right-hand column on top, read top to bottom: a quarter turn anticlockwise.
      {"rotate", {.rotate = true}, {"..", "#.", "##"}},
      {"mirror and rotate: diagonal reflection", {.mirror = true, .rotate = true},
       {"##", "#.", ".."}},
  };
  for (const OrientationCase& c : cases) {
    SCOPED_TRACE(c.name);
    InkGrid ink;
    PreviewGrid preview;
    ASSERT_TRUE(BuildGrids(StoredPicture(picture, c.orientation.flip), 3, 2, c.orientation, ink,
                           preview));
    EXPECT_EQ(CoverageMap(preview, c.orientation.rotate), c.expected);
  }
}

TEST(BuildGrids, RotatedPictureHasItsRightmostColumnAsTopRow) {
  constexpr int kWidth = 300, kHeight = 200;
  // Cyan and magenta hold the column, yellow the row; no black, so folding keeps them.
  Bytes picture;
  // The width is over 255, so x is split, with its low byte in cyan and its high byte in magenta.
  // Yellow holds y, which stays below 256.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      picture.insert(picture.end(), {static_cast<std::uint8_t>(x & 0xFF),
                                     static_cast<std::uint8_t>(x >> 8),
                                     static_cast<std::uint8_t>(y), 0, 255});
  InkGrid ink;
  PreviewGrid preview;
  ASSERT_TRUE(BuildGrids(picture, kWidth, kHeight, {.rotate = true}, ink, preview));

  const OrientedSize out = OrientedSizeOf(ink.width, ink.height, true);
  EXPECT_EQ(out.width, 200);
  EXPECT_EQ(out.height, 300);
  // Row 0 of the rotated output must come from grid column 299, with yellow naming the grid row.
  // Output column 5 reads grid pixel (299, 5): cyan 43 plus 256 x magenta 1 gives 299.
  for (int column = 0; column < out.width; ++column) {
    SCOPED_TRACE(column);
    const std::uint8_t* inkPixel =
        ink.pixels.data() + OrientedPixelOffset(ink.width, column, 0, true, kInkPixelBytes);
    const std::uint8_t* previewPixel =
        preview.pixels.data() +
        OrientedPixelOffset(preview.width, column, 0, true, kPreviewPixelBytes);
    EXPECT_EQ(inkPixel[kCyan] + 256 * inkPixel[kMagenta], kWidth - 1);
    EXPECT_EQ(inkPixel[kYellow], column);
    EXPECT_EQ(previewPixel[kCyan] + 256 * previewPixel[kMagenta], kWidth - 1);
    EXPECT_EQ(previewPixel[kYellow], column);
  }
}

struct FoldCase {
  Bytes stored;   // cyan, magenta, yellow, black, alpha
  Bytes ink;      // as the ink grid keeps it
  Bytes preview;  // folded inks and alpha
};

// Folding rewrites the colour inks in the ink grid too, keeping its black and alpha bytes, while
// the preview drops black. Black 0 leaves the inks as stored, and black 255 drives every colour
// ink to 255.
TEST(BuildGrids, FoldsBlackIntoTheColourInksAndKeepsBlackAndAlpha) {
  const FoldCase cases[] = {
      {{0, 128, 255, 0, 200}, {0, 128, 255, 0, 200}, {0, 128, 255, 200}},
      {{0, 0, 0, 255, 255}, {255, 255, 255, 255, 255}, {255, 255, 255, 255}},
      // 100 + 128 - 100 x 128 / 255 = 177.8; 128; 50 + 128 - 50 x 128 / 255 = 152.9.
      {{100, 0, 50, 128, 17}, {178, 128, 153, 128, 17}, {178, 128, 153, 17}},
  };
  for (const FoldCase& c : cases) {
    InkGrid ink;
    PreviewGrid preview;
    ASSERT_TRUE(BuildGrids(c.stored, 1, 1, {}, ink, preview));
    EXPECT_EQ(ink.pixels, c.ink);
    EXPECT_EQ(preview.pixels, c.preview);
  }
}

// A second build at the same size but a different orientation must keep both data pointers, so no
// reallocation happens. The callback runs once per finished row, with the count of rows done so
// far.
TEST(BuildGrids, ReusesTheBuffersAndReportsEveryRow) {
  const Bytes picture(4 * 3 * kInkPixelBytes, 7);
  InkGrid ink;
  PreviewGrid preview;
  ASSERT_TRUE(BuildGrids(picture, 4, 3, {}, ink, preview));
  const std::uint8_t* inkBuffer = ink.pixels.data();
  const std::uint8_t* previewBuffer = preview.pixels.data();

  std::vector<int> rows;
  ASSERT_TRUE(BuildGrids(picture, 4, 3, {.mirror = true}, ink, preview,
                         [&](int done) { rows.push_back(done); }));
  EXPECT_EQ(ink.pixels.data(), inkBuffer);
  EXPECT_EQ(preview.pixels.data(), previewBuffer);
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ink.width, 4);
  EXPECT_EQ(ink.height, 3);
  EXPECT_EQ(preview.pixels.size(), 4u * 3 * kPreviewPixelBytes);
}

// A picture one byte short is refused even after an earlier success. The error text is filled in,
// and both grids are left empty with zero width. A negative width is refused without an error
// pointer.
TEST(BuildGrids, RefusesInkDataShorterThanTheSize) {
  InkGrid ink;
  PreviewGrid preview;
  ASSERT_TRUE(BuildGrids(Bytes(2 * 2 * kInkPixelBytes, 0), 2, 2, {}, ink, preview));

  std::string error;
  EXPECT_FALSE(BuildGrids(Bytes(2 * 2 * kInkPixelBytes - 1, 0), 2, 2, {}, ink, preview, {},
                          &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ink.width, 0);
  EXPECT_TRUE(ink.pixels.empty());
  EXPECT_TRUE(preview.pixels.empty());

  EXPECT_FALSE(BuildGrids({}, -1, 2, {}, ink, preview));
}

PreviewGrid OnePixelGrid(Bytes pixel) { return {1, 1, std::move(pixel)}; }

// PreviewFullStrength gives 255 with the threshold box on and 200 with it off. In black mode,
// magenta at half the cyan falls to the lowest level with one colour, so only cyan remains, at
// full strength.
TEST(PosterisePreview, UsesTheFullStrengthOfTheThresholdBox) {
  PosteriseOptions options;
  options.colours = 1;
  for (const bool thresholdOn : {true, false}) {
    options.full = PreviewFullStrength(thresholdOn);
    const std::uint8_t full = thresholdOn ? 255 : 200;
    // A lone cyan ink is the dominant one and goes to full strength in both modes.
    PreviewGrid white = OnePixelGrid({150, 0, 0, 255});
    PosterisePreview(white, false, options);
    EXPECT_EQ(white.pixels, (Bytes{full, 0, 0, 255}));

    PreviewGrid black = OnePixelGrid({200, 100, 0, 255});
    PosterisePreview(black, true, options);
    EXPECT_EQ(black.pixels, (Bytes{full, 0, 0, 255}));
  }
}

// A pixel with no ink left after posterising gets alpha 254 whatever its alpha was, even when it
// was transparent. The lone cyan 10 becomes the full strength 200 and keeps alpha 255, and the
// callback reports both rows.
TEST(PosterisePreview, BlackModeMarksAPixelWithoutInkThroughItsAlpha) {
  PosteriseOptions options;
  options.colours = 1;
  options.full = PreviewFullStrength(false);
  PreviewGrid grid{2, 2, {0, 0, 0, 255, 0, 0, 0, 0, 10, 0, 0, 255, 0, 0, 0, 255}};
  std::vector<int> rows;
  PosterisePreview(grid, true, options, [&](int done) { rows.push_back(done); });
  EXPECT_EQ(grid.pixels,
            (Bytes{0, 0, 0, 254, 0, 0, 0, 254, 200, 0, 0, 255, 0, 0, 0, 254}));
  EXPECT_EQ(rows, (std::vector<int>{1, 2}));

  // White mode leaves the alpha alone.
  PreviewGrid white{1, 1, {0, 0, 0, 0}};
  PosterisePreview(white, false, options);
  EXPECT_EQ(white.pixels, (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vm::colour
