/*
 * Tests the artwork module. Every listed name must draw a picture of a fixed size, and unknown
 * names must draw an empty one. Swatch buttons, start pictures and peel buttons must show the
 * expected colours and coverage, and DrawOver must blend by coverage and clip at the edges.
 * Pictures are BGRA buffers in which the fourth byte of each pixel is coverage; the helpers here
 * read and write that byte directly, alongside ui::SetPixel and ui::PixelAt.
 */
#include "app/artwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/swatches.h"

namespace vm::app {
namespace {

// The index is (y * width + x) * kBytesPerPixel + 3; with 4 bytes per pixel, pixel (1, 0) of a
// 2-wide buffer is byte 7.
int CoverageAt(const ui::PixelBuffer& buffer, int x, int y) {
  return buffer.bgra[(static_cast<size_t>(y) * static_cast<size_t>(buffer.width) + static_cast<size_t>(x)) *
                         ui::kBytesPerPixel + 3];
}

void SetPixelWithCoverage(ui::PixelBuffer& buffer, int x, int y, ui::Rgb colour, std::uint8_t coverage) {
  // Colour is set first and the coverage byte is overwritten afterwards, so the result does not
  // depend on what SetPixel writes there.
  ui::SetPixel(buffer, x, y, colour);
  buffer.bgra[(static_cast<size_t>(y) * static_cast<size_t>(buffer.width) + static_cast<size_t>(x)) *
                  ui::kBytesPerPixel + 3] = coverage;
}

// Weighted sum with weights out of 1000; the dialog grey 240, 240, 240 gives (299 + 587 + 114) *
// 240 / 1000 = 240.
int Luminance(ui::Rgb c) { return (299 * c.red + 587 * c.green + 114 * c.blue) / 1000; }

struct BoundSize {
  std::string_view name;
  int width, height;
};

// One entry per name that ArtworkNames must return, with the pixel size DrawArtwork must produce;
// the test below also requires the list length to equal this table's.
constexpr BoundSize kBoundSizes[] = {
    {"#103", 34, 34},   {"#104", 450, 636}, {"#105", 600, 848}, {"#122", 20, 50},
    {"#123", 20, 20},   {"#124", 20, 20},   {"#125", 20, 20},   {"#126", 20, 20},
    {"#127", 20, 20},   {"#128", 20, 20},   {"#129", 20, 20},   {"#130", 20, 20},
    {"#131", 20, 20},   {"#132", 20, 20},   {"#133", 20, 20},   {"#134", 20, 20},
    {"#135", 20, 20},   {"#136", 20, 20},   {"#137", 20, 20},   {"#138", 20, 20},
    {"#139", 298, 421}, {"#140", 12, 12},   {"#141", 12, 12},   {"#142", 30, 30},
    {"#143", 30, 30},   {"#144", 30, 30},   {"#145", 30, 30},   {"icon", 64, 64},
};

TEST(Artwork, EveryNameIsListedAndDrawnAtItsBoundSize) {
  const auto names = ArtworkNames();
  EXPECT_EQ(names.size(), std::size(kBoundSizes));
  for (const BoundSize& expected : kBoundSizes) {
    SCOPED_TRACE(std::string(expected.name));
    EXPECT_NE(std::find(names.begin(), names.end(), expected.name), names.end());
    const ui::PixelBuffer picture = DrawArtwork(expected.name);
    EXPECT_EQ(picture.width, expected.width);
    EXPECT_EQ(picture.height, expected.height);
    EXPECT_EQ(picture.bgra.size(),
              static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height) * ui::kBytesPerPixel);
  }
  // Near misses of real names, such as a missing '#', a prefix or a different capital, must draw
  // nothing: names must match exactly.
  for (std::string_view unknown : {"", "#999", "103", "#10", "Icon"}) {
    const ui::PixelBuffer picture = DrawArtwork(unknown);
    EXPECT_EQ(picture.width, 0) << unknown;
    EXPECT_TRUE(picture.bgra.empty()) << unknown;
  }
}

TEST(Artwork, SwatchButtonsShowTheirTableColourInsideARimVisibleOnAGreyDialog) {
  constexpr ui::Rgb kDialogGrey{240, 240, 240};
  for (const Swatch& swatch : kSwatches) {
    SCOPED_TRACE(swatch.bitmap);
    const ui::PixelBuffer picture = DrawArtwork(swatch.bitmap);
    ASSERT_GT(picture.width, 0);
    // The rim is read at the left edge, halfway down.
    const ui::Rgb rim = ui::PixelAt(picture, 0, picture.height / 2);
    // The grey's luminance is 240, so the rim must have a luminance of 180 or less to pass.
    EXPECT_GE(std::abs(Luminance(rim) - Luminance(kDialogGrey)), 60);
    EXPECT_FALSE(rim == swatch.colour);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) ASSERT_EQ(CoverageAt(picture, x, y), 255);
    }
    // The checkerboard swatch has no single colour, so its centre column is searched for both
    // checker colours, two pixels in from the top and the bottom.
    if (swatch.index == kCheckerboardIndex) {
      bool light = false, dark = false;
      for (int y = 2; y < picture.height - 2; ++y) {
        light = light || ui::PixelAt(picture, picture.width / 2, y) == kCheckerLight;
        dark = dark || ui::PixelAt(picture, picture.width / 2, y) == kCheckerDark;
      }
      EXPECT_TRUE(light && dark);
    } else {
      EXPECT_EQ(ui::PixelAt(picture, picture.width / 2, picture.height / 2), swatch.colour);
      // (3, 3) checks that the fill reaches close to the rim, not just the centre.
      EXPECT_EQ(ui::PixelAt(picture, 3, 3), swatch.colour);
    }
  }
}

TEST(Artwork, StartPicturesLetTheBackgroundShowAroundAnOpaqueHint) {
  for (std::string_view name : {"#139", "#104", "#105"}) {
    SCOPED_TRACE(std::string(name));
    const ui::PixelBuffer picture = DrawArtwork(name);
    ASSERT_GT(picture.width, 0);
    size_t clear = 0, opaque = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const int coverage = CoverageAt(picture, x, y);
        clear += coverage == 0;
        opaque += coverage == 255;
      }
    }
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // More than half clear and more than 2 percent opaque; for the 298 x 421 picture that means
    // over 62,729 clear pixels and over 2,509 opaque ones.
    EXPECT_GT(clear, pixels / 2);
    EXPECT_GT(opaque, pixels / 50);
    EXPECT_EQ(CoverageAt(picture, 0, 0), 0);
    EXPECT_EQ(CoverageAt(picture, picture.width - 1, picture.height - 1), 0);
    // Centre column, 60 percent of the way down, where the hint must be opaque.
    EXPECT_EQ(CoverageAt(picture, picture.width / 2, picture.height * 6 / 10), 255);
  }
}

TEST(Artwork, PeelButtonsLiftTheCornerOnTheirOwnSide) {
  // Button 1107 peels from the right corner, 1108 from the left: the lifted corner and its arrow
  // stand above the sheet, in the top rows of the picture.
  struct Case {
    std::string_view name;
    bool right;
  };
  for (const Case& c : {Case{"#142", true}, Case{"#144", true}, Case{"#143", false}, Case{"#145", false}}) {
    SCOPED_TRACE(std::string(c.name));
    const ui::PixelBuffer picture = DrawArtwork(c.name);
    ASSERT_EQ(picture.width, 30);
    // The face colour is sampled at the centre of row 3; any other colour in rows 2 to 6 counts as
    // ink on the half it falls in.
    const ui::Rgb face = ui::PixelAt(picture, picture.width / 2, 3);
    int leftInk = 0, rightInk = 0;
    for (int y = 2; y < 7; ++y) {
      for (int x = 2; x < picture.width - 2; ++x) {
        if (ui::PixelAt(picture, x, y) == face) continue;
        (x < picture.width / 2 ? leftInk : rightInk) += 1;
      }
    }
    // A right-peeling button must have no ink on the left half and more than five ink pixels on
    // the right; a left-peeling one the reverse.
    EXPECT_EQ(c.right ? leftInk : rightInk, 0);
    EXPECT_GT(c.right ? rightInk : leftInk, 5);
  }
}

TEST(Artwork, DrawOverBlendsByCoverageAndClipsAtTheEdges) {
  constexpr ui::Rgb kGrey{100, 100, 100}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
      kWhite{255, 255, 255};
  // Opaque red, transparent green / half-covered blue, opaque white.
  ui::PixelBuffer picture = ui::MakePixelBuffer(2, 2, kWhite);
  ui::SetPixel(picture, 0, 0, kRed);
  SetPixelWithCoverage(picture, 1, 0, kGreen, 0);
  SetPixelWithCoverage(picture, 0, 1, kBlue, 128);
  // Blue at coverage 128 over grey 100: red and green 100 * 127/255 ≈ 50, blue 255 * 128/255 + 100
  // * 127/255 ≈ 178.
  const ui::Rgb kHalfBlueOnGrey{50, 50, 178};

  struct Case {
    const char* what;
    int x, y;
    std::vector<std::pair<std::pair<int, int>, ui::Rgb>> changed;  // target pixel -> colour
  };
  // Each case lists only the target pixels that change; every other pixel must stay grey. At
  // offset (-1, -1) only the picture's white (1, 1) lands on the target, at (0, 0).
  const Case cases[] = {
      {"inside", 1, 1, {{{1, 1}, kRed}, {{1, 2}, kHalfBlueOnGrey}, {{2, 2}, kWhite}}},
      {"over the top left corner", -1, -1, {{{0, 0}, kWhite}}},
      {"over the bottom right corner", 3, 2, {{{3, 2}, kRed}}},
      // The transparent pixel lands on (0, 0) and leaves it grey.
      {"over the left edge", -1, 0, {{{0, 1}, kWhite}}},
      {"right of the target", 4, 0, {}},
      {"far above", 0, -5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A 4 x 3 opaque grey target, fresh for each case.
    ui::PixelBuffer target = ui::MakePixelBuffer(4, 3, kGrey);
    DrawOver(target, picture, c.x, c.y);
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        ui::Rgb expected = kGrey;
        for (const auto& [at, colour] : c.changed) {
          if (at == std::pair{x, y}) expected = colour;
        }
        const ui::Rgb got = ui::PixelAt(target, x, y);
        // The three channels may differ by 2 in total, to allow for rounding in the blend.
        EXPECT_LE(std::abs(got.red - expected.red) + std::abs(got.green - expected.green) +
                      std::abs(got.blue - expected.blue), 2) << x << "," << y;
        // An opaque target stays fully covered wherever anything is drawn over it.
        EXPECT_EQ(CoverageAt(target, x, y), 255) << x << "," << y;
      }
    }
  }

  // Over a transparent target the picture keeps its own colour and coverage.
  ui::PixelBuffer clear = ui::MakePixelBuffer(2, 2, kGrey);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) SetPixelWithCoverage(clear, x, y, kGrey, 0);
  }
  DrawOver(clear, picture, 0, 0);
  EXPECT_EQ(ui::PixelAt(clear, 0, 1), kBlue);
  // Over a transparent pixel, half coverage stays half instead of becoming full.
  EXPECT_EQ(CoverageAt(clear, 0, 1), 128);
  EXPECT_EQ(CoverageAt(clear, 1, 0), 0);
  EXPECT_EQ(ui::PixelAt(clear, 0, 0), kRed);
}

}  // namespace
}  // namespace vm::app
