/*
 * Checks InitialFit's choice to rotate and its scale against an A4 printable area, then the alpha
 * helpers on small RGBA buffers: HasTransparentPixel with and without a progress callback, and
 * MakeOpaque.
 */
#include "image/initial_fit.h"

#include <gtest/gtest.h>

#include "image/alpha_scan.h"
#include "support/picture_files.h"

namespace vm::image {
namespace {

// A4 with the standard margins.
constexpr double kA4Width = 569.08, kA4Height = 815.97;  // points

TEST(InitialFit, TurnsOrScalesToThePrintableArea) {
  struct Case {
    const char* what;
    double width, height;  // points
    bool rotate;
    double scale;
  };
  const Case cases[] = {
      {"fits as it is", 400, 300, false, 1.0},
      {"720 x 480 fits when turned", 720, 480, true, 1.0},
      {"tall and too high: scaled by the height", 1000, 3000, false, kA4Height / 3000},
      {"narrow but too high", 500, 1000, false, 816.0 / 1000},
      {"wide and low: turned and scaled", 1200, 500, true, 816.0 / 1200},
      {"too wide, not tall: turned and scaled", 2000, 1500, true, 816.0 / 2000},
      {"too wide and high, over the ratio: the tighter side wins", 600, 900, false,
       kA4Height / 900},
  };
  for (const Case& c : cases) {
    const InitialFitResult fit = InitialFit(c.width, c.height, kA4Width, kA4Height);
    EXPECT_EQ(fit.rotate, c.rotate) << c.what;
    EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.what;
  }
}

TEST(AlphaScan, FindsTheFirstTransparentPixelOnly) {
  std::vector<std::uint8_t> rgba = test::SolidRgba(3, 2, 9, 9, 9, 50);
  EXPECT_FALSE(HasTransparentPixel(rgba, 3, 2));
  // Pixel 4 (second row, second column) gets alpha 49, while the solid alpha of 50 elsewhere
  // counts as opaque.
  rgba[4 * 4 + 3] = 49;
  EXPECT_TRUE(HasTransparentPixel(rgba, 3, 2));
  int rows = 0;
  EXPECT_TRUE(HasTransparentPixel(rgba, 3, 2, [&](int done) { rows = done; }));
  EXPECT_EQ(rows, 1);  // stopped in the second row

  // Only alpha bytes change, so colour byte 0 keeps its 9.
  MakeOpaque(rgba, 3, 2);
  for (std::size_t a = 3; a < rgba.size(); a += 4) EXPECT_EQ(rgba[a], 255);
  EXPECT_EQ(rgba[0], 9);
  // A buffer shorter than its size says is never read past.
  std::vector<std::uint8_t> shortRows = test::SolidRgba(3, 1, 0, 0, 0, 255);
  // The buffer holds one row of 3 pixels, while the call claims 5 rows.
  EXPECT_FALSE(HasTransparentPixel(shortRows, 3, 5));
}

}  // namespace
}  // namespace vm::image
