/*
 * Tests how CMYK-plus-alpha ink grids become rows of byte planes through ConvertToPlanes,
 * ConvertPlaneRows and WhiteForInkSum. GridOf packs pixels five bytes each, and Convert reads back
 * the first four plane bytes of a one-pixel grid. WhiteMode and BlackMode are the two option sets
 * the cases start from. Expected values are recomputed independently: WhiteModeScaled repeats the
 * 0.98 scale in integers, and GreyWithSum searches for an input that lands on a given ink sum.
 * Each output row holds kPlaneRuns runs, each as wide as the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "colour/plane_conversion.h"
#include "colour/tone.h"

namespace vm::colour {
namespace {

struct Pixel {
  std::uint8_t c, m, y, k, alpha;
};

// The pixel count is not checked against width times height; the short-buffer case near the end
// relies on this.
InkGrid GridOf(int width, int height, const std::vector<Pixel>& pixels) {
  InkGrid grid;
  grid.width = width;
  grid.height = height;
  for (const Pixel& p : pixels) grid.pixels.insert(grid.pixels.end(), {p.c, p.m, p.y, p.k, p.alpha});
  return grid;
}

struct Planes {
  int c, m, y, fourth;
};

// In a 1 x 1 grid every run is one byte wide, so bytes 0 to 3 are the cyan, magenta, yellow and
// fourth runs.
Planes Convert(Pixel pixel, const PlaneOptions& options) {
  InkGrid grid = GridOf(1, 1, {pixel});
  const PlaneImage planes = ConvertToPlanes(grid, options);
  return {planes.bytes[0], planes.bytes[1], planes.bytes[2], planes.bytes[3]};
}

// Threshold, white and CMY printing on, full white density and 60% added white; every other field
// keeps its default.
PlaneOptions WhiteMode() {
  PlaneOptions options;
  options.thresholdOn = true;
  options.printWhite = true;
  options.printCmy = true;
  options.whiteDensityPercent = 100;
  options.addWhitePercent = 60;
  return options;
}

PlaneOptions BlackMode() {
  PlaneOptions options;
  options.blackMode = true;
  return options;
}

// round(0.98 x value) of exact decimals, halves to even: 98 x value hundredths, and a remainder
// of exactly 50 is a half.
std::uint8_t WhiteModeScaled(int value) {
  // Integer arithmetic avoids floating error at the halves: 75 gives 7350, so whole is 73 with
  // remainder 50, and 73 is odd, so the result is 74.
  int whole = 98 * value / 100;
  const int hundredths = 98 * value % 100;
  if (hundredths > 50 || (hundredths == 50 && whole % 2 == 1)) ++whole;
  return static_cast<std::uint8_t>(whole);
}

// A grey input whose ink sum is `sum` once the white-mode scale and the tone adjustment ran.
Pixel GreyWithSum(int sum) {
  // The search tries cyan equal to yellow and every magenta, in cyan-major order, and returns the
  // first match as the unscaled input, with black 0 and full alpha.
  const ToneCurve curve = ToneCurveFor(0);
  for (int c = 0; c < 256; ++c) {
    for (int m = 0; m < 256; ++m) {
      std::uint8_t sc = WhiteModeScaled(c);
      std::uint8_t sm = WhiteModeScaled(m);
      std::uint8_t sy = sc;
      AdjustToneDirect(sc, sm, sy, curve);
      if (sc + sm + sy == sum) {
        return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m),
                static_cast<std::uint8_t>(c), 0, 255};
      }
    }
  }
  // The test is marked failed, but an all-zero pixel is returned so the caller can go on.
  ADD_FAILURE() << "no input gives ink sum " << sum;
  return {};
}

TEST(ConvertToPlanes, AlphaThresholdsOfEachMode) {
  const Pixel ink{100, 100, 100, 0, 0};
  struct Case {
    bool blackMode;
    std::uint8_t alpha;
    bool prints;
  };
  // Black mode prints from alpha 180 upward; white mode prints only above 180.
  const Case cases[] = {{true, 179, false}, {true, 180, true}, {false, 180, false},
                        {false, 181, true}};
  for (const Case& k : cases) {
    Pixel pixel = ink;
    pixel.alpha = k.alpha;
    const Planes got = Convert(pixel, k.blackMode ? BlackMode() : WhiteMode());
    EXPECT_EQ(got.c + got.m + got.y + got.fourth > 0, k.prints)
        << (k.blackMode ? "black" : "white") << " mode, alpha " << int(k.alpha);
  }
}

TEST(ConvertToPlanes, WhiteModeMakesTheGridAlphaBinary) {
  // Indices 4, 9 and 14 are the alpha bytes of the three pixels. White mode writes a binary alpha
  // back into the grid: 180 becomes 0 and 181 becomes 255.
  InkGrid grid = GridOf(3, 1, {{1, 1, 1, 0, 180}, {1, 1, 1, 0, 181}, {1, 1, 1, 0, 0}});
  ConvertToPlanes(grid, WhiteMode());
  EXPECT_EQ(grid.pixels[4], 0);
  EXPECT_EQ(grid.pixels[9], 255);
  EXPECT_EQ(grid.pixels[14], 0);
}

TEST(WhiteForInkSum, FollowsTheThresholdAndDensityRules) {
  struct Case {
    const char* what;
    double density, addWhite;
    bool thresholdOn, printWhite;
    int sum, want;
  };
  // With the threshold on, white falls as the ink sum rises, from 251 at sum 0 to 6 at 360, and is
  // 0 above 360. Density above 100 gives the full-density value, a negative density gives 0, and
  // with the threshold off, density alone decides whatever the sum.
  const Case cases[] = {
      {"white only at full density", 100, 60, true, true, 0, 251},
      {"white only, sum 2", 100, 60, true, true, 2, 251},
      {"white only at 60%", 60, 60, true, true, 1, 156},
      {"white only at 0%", 0, 60, true, true, 0, 6},
      {"odd density rounds 248.5 to even", 97, 60, true, true, 0, 248},
      {"sum 300 under T = 360", 100, 60, true, true, 300, 66},
      {"sum 150 held at 216", 100, 60, true, true, 150, 216},
      {"sum 360 at the threshold", 100, 60, true, true, 360, 6},
      {"sum 361 above the threshold", 100, 60, true, true, 361, 0},
      {"threshold off: density everywhere", 60, 60, false, true, 700, 156},
      {"print white off", 100, 60, true, false, 0, 0},
      {"density above 100 keeps the least factor", 150, 60, true, true, 0, 251},
      {"negative density gives no white", -200, 60, true, true, 0, 0},
  };
  for (const Case& k : cases) {
    // Starting from WhiteMode keeps every field the table does not set fixed.
    PlaneOptions options = WhiteMode();
    options.whiteDensityPercent = k.density;
    options.addWhitePercent = k.addWhite;
    options.thresholdOn = k.thresholdOn;
    options.printWhite = k.printWhite;
    EXPECT_EQ(WhiteForInkSum(options, k.sum), k.want) << k.what;
  }
}

// Every ink value, in each channel alone: scaled by exactly 0.98 (75 gives 74, 175 gives 172),
// then tone-adjusted.
TEST(ConvertToPlanes, WhiteModeScalesEveryInkValueByExactly098) {
  // Three rows of 256 pixels: row n sets only channel n, to every value from 0 to 255.
  std::vector<Pixel> pixels;
  for (int channel = 0; channel < 3; ++channel) {
    for (int value = 0; value < 256; ++value) {
      const auto v = static_cast<std::uint8_t>(value);
      pixels.push_back({channel == 0 ? v : std::uint8_t{0}, channel == 1 ? v : std::uint8_t{0},
                        channel == 2 ? v : std::uint8_t{0}, 0, 255});
    }
  }
  InkGrid grid = GridOf(256, 3, pixels);
  const PlaneImage planes = ConvertToPlanes(grid, WhiteMode());
  const ToneCurve curve = ToneCurveFor(0);
  EXPECT_EQ(WhiteModeScaled(75), 74);
  EXPECT_EQ(WhiteModeScaled(175), 172);
  for (int channel = 0; channel < 3; ++channel) {
    for (int value = 0; value < 256; ++value) {
      std::uint8_t want[3] = {0, 0, 0};
      want[channel] = WhiteModeScaled(value);
      // The tone adjustment takes all three channels together, so the expected value is computed
      // with the other two at 0, as in the grid.
      AdjustToneDirect(want[0], want[1], want[2], curve);
      // Row `channel` starts at channel x 256 x kPlaneRuns, and that channel's run starts channel
      // x 256 further on, because each run is as wide as the 256-pixel grid.
      const std::size_t at = static_cast<std::size_t>(channel) * 256 * kPlaneRuns +
                             static_cast<std::size_t>(channel) * 256 + value;
      ASSERT_EQ(int{planes.bytes[at]}, int{want[channel]})
          << "channel " << channel << " value " << value;
    }
  }
}

TEST(ConvertToPlanes, WhiteModeWhiteValuesFromTheAdjustedInkSum) {
  struct Case {
    int sum, want;
  };
  // GreyWithSum picks inputs that reach these exact sums after scaling and tone adjustment, so the
  // white values match the WhiteForInkSum table.
  for (const Case& k : std::vector<Case>{{0, 251}, {300, 66}, {150, 216}, {361, 0}}) {
    EXPECT_EQ(Convert(GreyWithSum(k.sum), WhiteMode()).fourth, k.want) << "sum " << k.sum;
  }
}

TEST(ConvertToPlanes, PrintWhiteAndPrintCmySwitches) {
  const Pixel pixel = GreyWithSum(300);
  PlaneOptions noWhite = WhiteMode();
  noWhite.printWhite = false;
  EXPECT_EQ(Convert(pixel, noWhite).fourth, 0);

  PlaneOptions whiteOnly = WhiteMode();
  whiteOnly.printCmy = false;
  const Planes straight = Convert(pixel, whiteOnly);
  EXPECT_EQ(straight.c + straight.m + straight.y, 0);
  EXPECT_EQ(straight.fourth, 66);  // the threshold rules still apply

  // Rotating the same pixel gives a white value of 250 instead of 66, while the CMY runs stay
  // empty.
  whiteOnly.rotate = true;
  const Planes turned = Convert(pixel, whiteOnly);
  EXPECT_EQ(turned.c + turned.m + turned.y, 0);
  EXPECT_EQ(turned.fourth, 250);
  EXPECT_EQ(Convert({255, 255, 255, 0, 0}, whiteOnly).fourth, 0);  // transparent stays empty
}

TEST(ConvertToPlanes, BlackModePosteriseSubstitutesBlack) {
  // A dark grey past the crops prints in the fourth run only (250). Rich black adds cyan 168 and
  // magenta 84 under the same black.
  PlaneOptions options = BlackMode();
  options.posterise.on = true;
  options.posterise.options.crop = 100;
  options.posterise.options.blackCrop = 200;
  options.posterise.options.colours = 3;
  const Pixel dark{230, 230, 230, 0, 255};
  const Planes plain = Convert(dark, options);
  EXPECT_EQ(plain.c, 0);
  EXPECT_EQ(plain.m, 0);
  EXPECT_EQ(plain.y, 0);
  EXPECT_EQ(plain.fourth, 250);
  options.richBlack = true;
  const Planes rich = Convert(dark, options);
  EXPECT_EQ(rich.c, 168);
  EXPECT_EQ(rich.m, 84);
  EXPECT_EQ(rich.y, 0);
  EXPECT_EQ(rich.fourth, 250);
  // A pixel that posterises to a colour prints no black, whatever posterisation left there.
  const Planes light = Convert({40, 40, 40, 0, 255}, options);
  EXPECT_EQ(light.fourth, 0);
}

TEST(ConvertToPlanes, BlackModeWithoutPosteriseGeneratesBlack) {
  // Grey ink goes to the black toner alone.
  const Planes grey = Convert({128, 128, 128, 0, 255}, BlackMode());
  EXPECT_EQ(grey.c, 0);
  EXPECT_EQ(grey.y, 0);
  EXPECT_GT(grey.fourth, 100);
}

TEST(ConvertToPlanes, RowLayoutRotationAndZeroRun) {
  // 3 x 2 picture; distinct cyan per pixel, printed in black mode at full alpha, no black part.
  std::vector<Pixel> pixels;
  // Cyan values 40 to 240 differ per pixel, so each byte's position can be traced through the
  // rotation.
  for (int i = 1; i <= 6; ++i) pixels.push_back({static_cast<std::uint8_t>(40 * i), 0, 0, 0, 255});
  InkGrid grid = GridOf(3, 2, pixels);
  PlaneOptions options = BlackMode();
  const PlaneImage straight = ConvertToPlanes(grid, options);
  ASSERT_EQ(straight.width, 3);
  ASSERT_EQ(straight.height, 2);
  // Two rows, five runs, three bytes per run.
  ASSERT_EQ(straight.bytes.size(), 2u * 5 * 3);

  options.rotate = true;
  const PlaneImage turned = ConvertToPlanes(grid, options);
  ASSERT_EQ(turned.width, 2);
  ASSERT_EQ(turned.height, 3);  // the loaded width becomes the number of rows
  // Output row r is grid column r read downwards.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      // A turned row has runs 2 bytes wide, so row r starts at r x 10; a straight row c starts at
      // c x 15. The cyan run comes first, so this compares the cyan byte at turned (r, c) with
      // straight (c, r).
      EXPECT_EQ(turned.bytes[static_cast<std::size_t>(r * 10 + c)],
                straight.bytes[static_cast<std::size_t>(c * 15 + r)])
          << r << "," << c;
    }
  }
  for (const PlaneImage* planes : {&straight, &turned}) {
    const std::size_t run = static_cast<std::size_t>(planes->width);
    for (int r = 0; r < planes->height; ++r) {
      for (std::size_t i = 0; i < run; ++i) {
        // The fifth run, at offset 4 x run in every row, stays zero in both layouts.
        EXPECT_EQ(planes->bytes[static_cast<std::size_t>(r) * 5 * run + 4 * run + i], 0);
      }
    }
  }
}

// Varied inks, and alphas around the white-mode threshold.
std::vector<Pixel> VariedPixels(int count) {
  std::vector<Pixel> pixels;
  for (int i = 0; i < count; ++i) {
    // The casts wrap the ink values modulo 256; alpha cycles through 170 to 189, across the
    // white-mode cut between 180 and 181.
    pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13),
                      static_cast<std::uint8_t>(i * 3), 0, static_cast<std::uint8_t>(170 + i % 20)});
  }
  return pixels;
}

TEST(ConvertToPlanes, AnyNumberOfThreadsGivesTheSameBytesAndEveryRowOnce) {
  // Large enough to be shared.
  const int width = 700, height = 400;
  const std::vector<Pixel> pixels = VariedPixels(width * height);
  for (bool rotate : {false, true}) {
    PlaneOptions options = WhiteMode();
    options.rotate = rotate;
    // The single-thread result is the reference that 2 and 3 threads must match.
    options.threads = 1;
    InkGrid alone = GridOf(width, height, pixels);
    const PlaneImage expected = ConvertToPlanes(alone, options);
    for (int threads : {2, 3}) {
      options.threads = threads;
      // Each run gets a fresh grid, because conversion writes the binary alpha back into it.
      InkGrid shared = GridOf(width, height, pixels);
      std::vector<int> rows;
      const PlaneImage got =
          ConvertToPlanes(shared, options, [&](int done) { rows.push_back(done); });
      EXPECT_EQ(got.bytes, expected.bytes) << threads << " threads, rotate " << rotate;
      EXPECT_EQ(shared.pixels, alone.pixels) << "the binary alpha written back";
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(got.height));
      // The callback receives the count of rows done, once per row and in order from 1 to the
      // height, even with several threads.
      for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], static_cast<int>(i) + 1);
    }
  }
}

TEST(ConvertPlaneRows, BandsOfAnySizeGiveTheWholeConversionsBytes) {
  // With 403 rows, bands of 37 and 256 leave a shorter last band, and 1000 covers every row in one
  // band.
  const int width = 700, height = 403;
  const std::vector<Pixel> pixels = VariedPixels(width * height);
  for (bool rotate : {false, true}) {
    PlaneOptions options = WhiteMode();
    options.rotate = rotate;
    InkGrid whole = GridOf(width, height, pixels);
    const PlaneImage expected = ConvertToPlanes(whole, options);
    for (int band : {1, 37, 256, 1000}) {
      InkGrid banded = GridOf(width, height, pixels);
      // PlaneSizeOf gives the output size without converting, with width and height already
      // swapped when rotated.
      const PlaneSize size = PlaneSizeOf(banded, options);
      ASSERT_EQ(size.width, expected.width);
      ASSERT_EQ(size.height, expected.height);
      const std::size_t rowBytes = static_cast<std::size_t>(size.width) * kPlaneRuns;
      std::vector<std::uint8_t> got;
      for (int first = 0; first < size.height; first += band) {
        const int rows = std::min(band, size.height - first);
        // Each band buffer starts zeroed; ConvertPlaneRows fills rows first to first + rows - 1
        // into it.
        std::vector<std::uint8_t> part(rowBytes * static_cast<std::size_t>(rows), 0);
        ConvertPlaneRows(banded, options, first, rows, part.data());
        got.insert(got.end(), part.begin(), part.end());
      }
      EXPECT_EQ(got, expected.bytes) << "bands of " << band << ", rotate " << rotate;
    }
  }
  // Rows outside the planes are not converted.
  InkGrid grid = GridOf(2, 2, std::vector<Pixel>(4, Pixel{10, 20, 30, 0, 255}));
  std::vector<std::uint8_t> untouched(2 * kPlaneRuns * 2, 0);
  // Row 1 exists, but the band reaches past the last row, so nothing at all is written.
  ConvertPlaneRows(grid, WhiteMode(), 1, 2, untouched.data());
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(untouched.size(), 0));
}

TEST(ConvertToPlanes, ProgressOncePerRowAndOddShapes) {
  // A one-pixel-wide, 20000-row grid: progress must still arrive once per row.
  InkGrid tall = GridOf(1, 20000, std::vector<Pixel>(20000, Pixel{10, 20, 30, 0, 255}));
  int lastRow = 0, calls = 0;
  const PlaneImage planes = ConvertToPlanes(tall, WhiteMode(), [&](int rows) {
    lastRow = rows;
    ++calls;
  });
  EXPECT_EQ(planes.height, 20000);
  EXPECT_EQ(calls, 20000);
  EXPECT_EQ(lastRow, 20000);

  InkGrid empty;
  // A default grid with no pixels gives no bytes.
  EXPECT_TRUE(ConvertToPlanes(empty, WhiteMode()).bytes.empty());
  InkGrid shortBuffer = GridOf(2, 2, {{1, 1, 1, 0, 255}});  // fewer pixels than its size says
  // A grid with fewer pixels than its size needs gives no bytes rather than a partial conversion.
  EXPECT_TRUE(ConvertToPlanes(shortBuffer, WhiteMode()).bytes.empty());
}

}  // namespace
}  // namespace vm::colour
