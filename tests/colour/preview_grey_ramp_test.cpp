// Greys through the whole preview path with the default profiles: loaded as ink, black folded
// into the colour inks, sampled, turned into screen colour and laid on the sheet. What the three
// colour toners make of a grey must still look grey on the screen.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "colour/colour_management.h"
#include "colour/preview_grids.h"
#include "colour/preview_tile.h"
#include "platform/pixel_buffer.h"

namespace vm::colour {
namespace {

const std::string kProfileDir = VELLUMARK_PROFILE_DIR;

// Greys from black to white in even steps, and white itself.
std::vector<int> GreyLevels() {
  std::vector<int> levels;
  for (int level = 0; level < 255; level += 16) levels.push_back(level);
  levels.push_back(255);
  return levels;
}

struct ModeCase {
  const char* name;
  bool blackMode;
};

// The sheet under the tile: a colour no grey preview can come out as, so an undrawn pixel shows.
constexpr std::uint8_t kSheetBgr[3] = {0, 255, 0};

// The screen pixels the preview draws for one row of grey pixels; a pixel the tile leaves
// undrawn keeps kSheetBgr.
ui::PixelBuffer PreviewOfGreys(const std::vector<int>& levels, bool blackMode) {
  const int width = static_cast<int>(levels.size());
  std::vector<std::uint8_t> picture(levels.size() * kInkPixelBytes, 0);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Red, green, blue, alpha: the loader's pixels, converted in place.
    std::fill_n(picture.begin() + static_cast<std::ptrdiff_t>(4 * i), 3,
                static_cast<std::uint8_t>(levels[i]));
    picture[4 * i + 3] = 255;
  }
  const ProfilePaths paths{kProfileDir + "/" + std::string(kDefaultInputProfile),
                           kProfileDir + "/" + std::string(kDefaultOutputProfile)};
  EXPECT_EQ(TransformToInk(picture, width, 1, paths).status, InkTransformStatus::Converted);

  InkGrid ink;
  PreviewGrid preview;
  EXPECT_TRUE(BuildGrids(picture, width, 1, {}, ink, preview));
  // The window's start state: colour inks shown with their tone adjustment (which always lifts
  // magenta a little), no white, posterisation off; the modes then differ in which pixels are
  // laid on the sheet.
  TileOptions options;
  options.printCmy = true;
  const TileSize tile{width, 1};
  const std::vector<std::uint8_t> records = SampleTile(preview, width, 1, tile, options);
  std::vector<std::uint8_t> screen = records;
  ScreenTransformCache cache;
  EXPECT_TRUE(cache.inkToScreen(screen, width, 1, paths));

  ui::PixelBuffer sheet{width, 1, std::vector<std::uint8_t>(levels.size() * ui::kBytesPerPixel)};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::copy_n(kSheetBgr, 3, sheet.bgra.begin() + static_cast<std::ptrdiff_t>(4 * i));
    sheet.bgra[4 * i + 3] = 255;
  }
  CompositeTile(TileFromScreenPixels(std::move(screen), records, tile), sheet, 1, 1, blackMode);
  return sheet;
}

// The colour each pixel (blue, green, red, unused) shows, through the default picture profile.
std::vector<cmsCIELab> LabsOfScreen(const ui::PixelBuffer& pixels) {
  std::vector<cmsCIELab> labs(pixels.bgra.size() / ui::kBytesPerPixel);
  cmsHPROFILE screen =
      cmsOpenProfileFromFile((kProfileDir + "/" + std::string(kDefaultInputProfile)).c_str(), "r");
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform = nullptr;
  if (screen != nullptr && lab != nullptr) {
    transform =
        cmsCreateTransform(screen, TYPE_BGRA_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  }
  EXPECT_NE(transform, nullptr);
  if (transform != nullptr) {
    cmsDoTransform(transform, pixels.bgra.data(), labs.data(),
                   static_cast<cmsUInt32Number>(labs.size()));
    cmsDeleteTransform(transform);
  }
  if (lab != nullptr) cmsCloseProfile(lab);
  if (screen != nullptr) cmsCloseProfile(screen);
  return labs;
}

// A grey may show a slight tint on the screen, never an evident colour cast.
constexpr double kMostGreyTint = 10.0;  // |a*| and |b*|
// Black mode lets near-white pixels show the sheet; every darker grey is drawn in both modes.
constexpr int kLightestGreyAlwaysDrawn = 224;

TEST(PreviewGreyRamp, GreysStayNeutralOnTheScreenInBothModes) {
  const std::vector<int> levels = GreyLevels();
  for (const ModeCase& mode : {ModeCase{"white mode", false}, ModeCase{"black mode", true}}) {
    SCOPED_TRACE(mode.name);
    const ui::PixelBuffer drawn = PreviewOfGreys(levels, mode.blackMode);
    ASSERT_EQ(drawn.bgra.size(), levels.size() * ui::kBytesPerPixel);
    const std::vector<cmsCIELab> labs = LabsOfScreen(drawn);
    double worstA = 0, worstB = 0;
    double previousLightness = -1;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::uint8_t* bgr = drawn.bgra.data() + 4 * i;
      const bool sheetShows = std::equal(bgr, bgr + 3, kSheetBgr);
      if (sheetShows) {
        EXPECT_GT(levels[i], kLightestGreyAlwaysDrawn) << "grey " << levels[i] << " not drawn";
        continue;
      }
      const cmsCIELab& lab = labs[i];
      EXPECT_LE(std::fabs(lab.a), kMostGreyTint) << "grey " << levels[i] << " shows L*a*b* "
                                                 << lab.L << ", " << lab.a << ", " << lab.b;
      EXPECT_LE(std::fabs(lab.b), kMostGreyTint) << "grey " << levels[i] << " shows L*a*b* "
                                                 << lab.L << ", " << lab.a << ", " << lab.b;
      // Lighter greys never show darker (within the table's rounding).
      EXPECT_GE(lab.L, previousLightness - 0.5) << "grey " << levels[i];
      previousLightness = lab.L;
      worstA = std::max(worstA, std::fabs(lab.a));
      worstB = std::max(worstB, std::fabs(lab.b));
    }
    const std::string key = mode.blackMode ? "black_mode" : "white_mode";
    ::testing::Test::RecordProperty("worst_a_" + key, std::to_string(worstA));
    ::testing::Test::RecordProperty("worst_b_" + key, std::to_string(worstB));
  }
}

}  // namespace
}  // namespace vm::colour
