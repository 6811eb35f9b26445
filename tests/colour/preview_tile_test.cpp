/*
 * Checks the path that lays a preview grid on the page. TileSizeFor sizes the tile from the page
 * and the printed share of the paper. SampleTile picks grid pixels at even steps, turning them
 * when rotated, tone-adjusts their inks and writes five-byte records of cyan, magenta, yellow,
 * white and coverage. TileFromScreenPixels joins screen colours made from those records with their
 * coverage, and CompositeTile lays the result on the page. Expected inks are computed with the
 * same tone curve, so the cases follow the curve rather than fixed numbers.
 */
#include "colour/preview_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "colour/tone.h"

namespace vm::colour {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TileSizeCase {
  const char* name;
  int pageWidth, pageHeight;
  double printWidth, printHeight, paperWidth, paperHeight;
  int width, height;
};

// Each side is the page side times print over paper, rounded down: 298 x 144 / 595 = 72.1 gives
// 72. A zero, negative, infinite or undefined size zeroes only the side it touches, as the
// negative print width keeps its height of 201.
TEST(TileSizeFor, ScalesThePageByTheShareOfThePaperPrinted) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const TileSizeCase cases[] = {
      // 400 x 200 / 595 = 134.45, 566 x 300 / 842 = 201.66: rounded down.
      {"part of the sheet", 400, 566, 200, 300, 595, 842, 134, 201},
      {"whole sheet", 400, 566, 595, 842, 595, 842, 400, 566},
      // 421 x 110 / 842 is 55 exactly: not cut to 54 by the binary share 110 / 842.
      {"a whole number of pixels", 298, 421, 144, 110, 595, 842, 72, 55},
      {"zero paper", 400, 566, 200, 300, 0, 0, 0, 0},
      {"negative print size", 400, 566, -200, 300, 595, 842, 0, 201},
      {"not a number", 400, 566, kNan, 300, 595, kNan, 0, 0},
      {"infinite sizes", 400, 566, kInf, 300, 595, kInf, 0, 0},
      {"no page", 0, -5, 200, 300, 595, 842, 0, 0},
  };
  for (const TileSizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TileSize size = TileSizeFor(c.pageWidth, c.pageHeight, c.printWidth, c.printHeight,
                                      c.paperWidth, c.paperHeight);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

// A zero tile size yields no records at all. An empty grid under a 3 x 2 tile still yields six
// records, all zero and so transparent.
TEST(SampleTile, AnEmptyTileSizeGivesNoRecordsAndAnEmptyGridTransparentOnes) {
  PreviewGrid grid{1, 1, {10, 20, 30, 255}};
  EXPECT_TRUE(SampleTile(grid, 1, 1, TileSizeFor(100, 100, 10, 10, 0, 0), {}).empty());
  EXPECT_EQ(SampleTile(PreviewGrid{}, 0, 0, {3, 2}, {}), Bytes(3 * 2 * kTileRecordBytes, 0));
}

// One record of a 1:1 tile of a single grid pixel.
Bytes SampleOne(Bytes pixel, const TileOptions& options) {
  return SampleTile(PreviewGrid{1, 1, std::move(pixel)}, 1, 1, {1, 1}, options);
}

TileOptions ShowEverything() {
  TileOptions options;
  options.thresholdOn = options.printWhite = options.printCmy = options.displayWhite = true;
  options.whiteDensityPercent = 100;
  options.addWhitePercent = 60;
  return options;
}

// Alpha 240 or less gives an all-zero record even with ink. At 241, a pixel with no ink is drawn
// as white only, with white 255 from the full density and coverage 255.
TEST(SampleTile, LeavesOutPixelsWithAlphaUpTo240) {
  const TileOptions options = ShowEverything();
  EXPECT_EQ(SampleOne({0, 0, 0, 240}, options), Bytes(kTileRecordBytes, 0));
  EXPECT_EQ(SampleOne({90, 40, 0, 0}, options), Bytes(kTileRecordBytes, 0));
  EXPECT_EQ(SampleOne({0, 0, 0, 241}, options), (Bytes{0, 0, 0, 255, 255}));
}

TEST(SampleTile, AdjustsTheToneOfTheInks) {
  TileOptions options = ShowEverything();
  options.brightness = 7;
  std::uint8_t c = 90, m = 40, y = 10;
  AdjustToneDirect(c, m, y, ToneCurveFor(options.brightness));
  const Bytes record = SampleOne({90, 40, 10, 255}, options);
  EXPECT_EQ(record[kCyan], c);
  EXPECT_EQ(record[kMagenta], m);
  EXPECT_EQ(record[kYellow], y);
  EXPECT_EQ(record[kTileCoverage], 255);
}

struct WhiteCase {
  const char* name;
  bool displayWhite, printWhite, thresholdOn;
  Bytes inks;            // cyan, magenta, yellow before the tone adjustment
  // The case sets addWhitePercent to (sum + this) / 6, so the threshold T, six times that percent,
  // lands this far from the adjusted sum.
  int thresholdFromSum;  // T = adjusted ink sum + this
  double density;        // D, percent
  int white;
};

// With the threshold on, an inked pixel below T gets white T - sum, capped at 254, so one below
// gives 1 and 400 below gives 254; at or above T it gets none. A pixel with no ink, or an ink sum
// of 1, gets density x 255: 60 percent gives 153, and 127.5 rounds to the even 128. With the
// threshold off, the density applies to every pixel, and either white box off gives 0.
TEST(SampleTile, WhiteFollowsTheThresholdRules) {
  const WhiteCase cases[] = {
      {"no ink: white-only density", true, true, true, {0, 0, 0}, 50, 100, 255},
      {"no ink at 60% density", true, true, true, {0, 0, 0}, 50, 60, 153},
      {"no ink at 50% density: 127.5 to even", true, true, true, {0, 0, 0}, 50, 50, 128},
      {"sum 1 is white only", true, true, true, {1, 0, 0}, 50, 100, 255},
      {"sum 2 takes the threshold rule", true, true, true, {2, 0, 0}, 1, 100, 1},
      {"sum one below T", true, true, true, {60, 30, 20}, 1, 100, 1},
      {"sum at T", true, true, true, {60, 30, 20}, 0, 100, 0},
      {"sum above T", true, true, true, {60, 30, 20}, -1, 100, 0},
      {"far below T: capped at 254", true, true, true, {60, 30, 20}, 400, 100, 254},
      {"threshold off: density everywhere", true, true, false, {200, 150, 100}, -700, 60, 153},
      {"display white off", false, true, true, {0, 0, 0}, 50, 100, 0},
      {"print white off", true, false, true, {60, 30, 20}, 1, 100, 0},
  };
  for (const WhiteCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t cyan = c.inks[0], magenta = c.inks[1], yellow = c.inks[2];
    AdjustToneDirect(cyan, magenta, yellow, ToneCurveFor(0));
    const int sum = cyan + magenta + yellow;
    // Stops a case whose stored inks sum to 2 or more from reaching the threshold rule with an
    // adjusted sum under 2; such a case needs other inks.
    ASSERT_TRUE(c.inks[0] + c.inks[1] + c.inks[2] < 2 || sum >= 2) << "needs another pixel";

    TileOptions options;
    options.displayWhite = c.displayWhite;
    options.printWhite = c.printWhite;
    options.thresholdOn = c.thresholdOn;
    options.printCmy = true;
    options.whiteDensityPercent = c.density;
    options.addWhitePercent = (sum + c.thresholdFromSum) / 6.0;
    const Bytes record = SampleOne({c.inks[0], c.inks[1], c.inks[2], 255}, options);
    EXPECT_EQ(record[kTileWhite], c.white);
    EXPECT_EQ(record[kCyan], cyan);
  }
}

// Without printCmy the inks are zeroed and white is 250, whatever displayWhite says. Alpha 240
// still leaves the pixel out.
TEST(SampleTile, WithoutPrintCmyEveryDrawnPixelIsWhiteOnly) {
  for (const bool displayWhite : {true, false}) {
    TileOptions options = ShowEverything();
    options.printCmy = false;
    options.displayWhite = displayWhite;
    EXPECT_EQ(SampleOne({200, 100, 50, 255}, options), (Bytes{0, 0, 0, 250, 255}));
    EXPECT_EQ(SampleOne({200, 100, 50, 240}, options), Bytes(kTileRecordBytes, 0));
  }
}

// Which grid pixel (x + y x width) each tile record came from: grid pixels carry distinct lone
// cyan values, told apart again after the tone adjustment.
std::vector<int> SampledPixels(int width, int height, int outWidth, int outHeight, TileSize tile,
                               bool rotate) {
  // Pixel i gets cyan 10 x (i + 1), so grids here keep to 25 pixels to stay within a byte. The map
  // relies on the tone curve keeping these values apart, and an unmatched cyan shows as -1.
  PreviewGrid grid{width, height, {}};
  std::vector<int> adjustedToPixel(256, -1);
  for (int i = 0; i < width * height; ++i) {
    std::uint8_t c = static_cast<std::uint8_t>(10 * (i + 1)), m = 0, y = 0;
    grid.pixels.insert(grid.pixels.end(), {c, 0, 0, 255});
    AdjustToneDirect(c, m, y, ToneCurveFor(0));
    adjustedToPixel[c] = i;
  }
  TileOptions options;
  options.printCmy = true;
  options.rotate = rotate;
  const Bytes records = SampleTile(grid, outWidth, outHeight, tile, options);
  std::vector<int> pixels;
  for (std::size_t i = 0; i < records.size(); i += kTileRecordBytes)
    pixels.push_back(adjustedToPixel[records[i + kCyan]]);
  return pixels;
}

struct SamplingCase {
  const char* name;
  int width, height;  // grid
  bool rotate;
  TileSize tile;
  std::vector<int> pixels;
};

TEST(SampleTile, TakesTheNearestPixelAtEvenSteps) {
  const SamplingCase cases[] = {
      // Positions 1, 3.5, 6, 8.5 round to even: 1, 4, 6, 8.
      {"10 to 4 across", 10, 1, false, {4, 1}, {0, 3, 5, 7}},
      {"10 to 3 across", 10, 1, false, {3, 1}, {0, 3, 7}},
      {"10 to 4 down", 1, 10, false, {1, 4}, {0, 3, 5, 7}},
      // A tile larger than the picture repeats pixels and ends on the last one.
      {"3 to 7 across", 3, 1, false, {7, 1}, {0, 0, 1, 1, 2, 2, 2}},
      {"1:1", 3, 2, false, {3, 2}, {0, 1, 2, 3, 4, 5}},
      // Output row k is grid column k read downwards.
      {"1:1 rotated", 3, 2, true, {2, 3}, {0, 3, 1, 4, 2, 5}},
      {"4 x 2 to 1 x 2 rotated", 4, 2, true, {1, 2}, {0, 2}},
  };
  for (const SamplingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int outWidth = c.rotate ? c.height : c.width;
    const int outHeight = c.rotate ? c.width : c.height;
    EXPECT_EQ(SampledPixels(c.width, c.height, outWidth, outHeight, c.tile, c.rotate), c.pixels);
  }
}

// These are grids of a single pixel, or of one row or column of 20 000 pixels, under tiles of
// other shapes. Every record must come out covered, so each sample landed on a grid pixel.
TEST(SampleTile, StaysInsideNarrowAndTinyPictures) {
  struct Case {
    int width, height;
    bool rotate;
    TileSize tile;
  };
  const Case cases[] = {
      {1, 1, false, {3, 3}},     {1, 1, true, {5, 1}},        {1, 20000, false, {4, 5}},
      {1, 20000, true, {6, 2}},  {20000, 1, false, {1, 7}},   {20000, 1, true, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.rotate ? " rotated" : ""));
    PreviewGrid grid{c.width, c.height, {}};
    for (int i = 0; i < c.width * c.height; ++i)
      grid.pixels.insert(grid.pixels.end(), {0, 0, 0, 255});
    TileOptions options = ShowEverything();
    options.rotate = c.rotate;
    const int outWidth = c.rotate ? c.height : c.width;
    const int outHeight = c.rotate ? c.width : c.height;
    const Bytes records = SampleTile(grid, outWidth, outHeight, c.tile, options);
    ASSERT_EQ(records.size(),
              static_cast<std::size_t>(c.tile.width * c.tile.height * kTileRecordBytes));
    for (std::size_t i = 0; i < records.size(); i += kTileRecordBytes)
      ASSERT_EQ(records[i + kTileCoverage], 255) << "record " << i / kTileRecordBytes;
  }
  // An oriented size larger than the grid is held to the grid.
  PreviewGrid grid{2, 2, Bytes(2 * 2 * kPreviewPixelBytes, 255)};
  // The record count follows the tile size, not the oversized oriented size passed in.
  EXPECT_EQ(SampleTile(grid, 50, 50, {10, 10}, ShowEverything()).size(),
            10u * 10 * kTileRecordBytes);
}

// Each screen pixel is four bytes of blue, green, red and an unused byte, and the output takes the
// record's coverage as its fourth byte. Screen data too short for the tile, or an empty tile,
// gives an empty buffer.
TEST(TileFromScreenPixels, TakesTheCoverageFromTheRecords) {
  const Bytes records = {1, 2, 3, 4, 255, 0, 0, 0, 0, 0};
  const ui::PixelBuffer tile =
      TileFromScreenPixels({10, 20, 30, 0, 255, 255, 255, 0}, records, {2, 1});
  EXPECT_EQ(tile.width, 2);
  EXPECT_EQ(tile.height, 1);
  EXPECT_EQ(tile.bgra, (Bytes{10, 20, 30, 255, 255, 255, 255, 0}));

  EXPECT_TRUE(TileFromScreenPixels({10, 20, 30, 0}, records, {2, 1}).bgra.empty());
  EXPECT_TRUE(TileFromScreenPixels({}, {}, {0, 0}).bgra.empty());
}

ui::PixelBuffer OnePixelTile(std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                             std::uint8_t coverage) {
  return {1, 1, {blue, green, red, coverage}};
}

struct CompositeCase {
  const char* name;
  bool blackMode;
  ui::PixelBuffer tile;
  bool drawn;
};

// Black mode skips a pixel whose blue, green and red sum to 760 or more and draws every other
// pixel whatever its coverage. White mode draws only at coverage 255.
TEST(CompositeTile, BlackModeLetsNearWhiteShowTheSheetAndWhiteModeUsesCoverage) {
  const CompositeCase cases[] = {
      {"black mode, sum 759", true, OnePixelTile(253, 253, 253, 255), true},
      {"black mode, sum 760", true, OnePixelTile(254, 253, 253, 255), false},
      {"black mode, white", true, OnePixelTile(255, 255, 255, 255), false},
      {"black mode ignores coverage", true, OnePixelTile(10, 20, 30, 0), true},
      {"white mode, covered", false, OnePixelTile(255, 255, 255, 255), true},
      {"white mode, coverage 254", false, OnePixelTile(10, 20, 30, 254), false},
  };
  for (const CompositeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::PixelBuffer page = ui::MakePixelBuffer(1, 1, {1, 2, 3});
    const Bytes sheet = page.bgra;
    CompositeTile(c.tile, page, 1, 1, c.blackMode);
    EXPECT_EQ(page.bgra, c.drawn ? c.tile.bgra : sheet);
  }
}

// The page as rows of '#' (tile pixel) and '.' (sheet).
std::vector<std::string> PageMap(const ui::PixelBuffer& page) {
  std::vector<std::string> map(static_cast<std::size_t>(page.height));
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) map[y] += ui::PixelAt(page, x, y).red == 9 ? '#' : '.';
  return map;
}

// Left and top count from 1. (2, 1) puts the tile's top-left pixel on page column 1, row 0, and
// (0, 0) leaves only the tile's bottom-right pixel on the page. Offsets at the ends of the int
// range must draw nothing.
TEST(CompositeTile, PlacesTheTileFromOneAndCutsItAtThePageEdges) {
  constexpr int kInt = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int left, top;
    std::vector<std::string> page;
  };
  const Case cases[] = {
      {"inside", 2, 1, {".##.", ".##.", "...."}},
      {"over the top left", 0, 0, {"#...", "....", "...."}},
      {"over the bottom right", 4, 3, {"....", "....", "...#"}},
      {"wholly outside", 5, 1, {"....", "....", "...."}},
      {"far outside", kInt, -kInt, {"....", "....", "...."}},
  };
  const ui::PixelBuffer tile = ui::MakePixelBuffer(2, 2, {9, 9, 9});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::PixelBuffer page = ui::MakePixelBuffer(4, 3, {255, 255, 255});
    CompositeTile(tile, page, c.left, c.top, false);
    EXPECT_EQ(PageMap(page), c.page);
  }

  // Each tile pixel lands on its own page pixel also when the tile is cut on the left.
  ui::PixelBuffer distinct{2, 1, {9, 9, 9, 255, 7, 7, 7, 255}};
  ui::PixelBuffer page = ui::MakePixelBuffer(2, 1, {255, 255, 255});
  // With left 0, the tile's first column falls off the page, so its second pixel, 7, lands on page
  // column 0.
  CompositeTile(distinct, page, 0, 1, false);
  EXPECT_EQ(ui::PixelAt(page, 0, 0), (ui::Rgb{7, 7, 7}));
  EXPECT_EQ(ui::PixelAt(page, 1, 0), (ui::Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace vm::colour
