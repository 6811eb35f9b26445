// The posterise dialog on its own inputs: what it writes when it opens, how stored values show,
// how the sliders store the current mode's set, and what it asks of its caller.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "colour_dialog_fixture.h"
#include "support/posterise_levels.h"

namespace vm::colour {
namespace {

using namespace posterise_dialog;
using ui::HeadlessWindow;

using test::Levels;
using test::Shown;

TEST_F(ColourDialogTest, OpeningWithoutPosteriseKeysWritesTheLevelsOfBothModes) {
  Levels shown{};
  bool nothingTicked = false;
  int selectedColours = 0;
  ui_.expectWindow([&](HeadlessWindow& dialog) {
    shown = Shown(dialog);
    nothingTicked = !dialog.checked(kPosteriseOn) && !dialog.checked(kTwoLevelOn);
    for (int button : {kColours6, kColours12, kColours18, kColours24}) {
      if (dialog.checked(button)) selectedColours = button;
    }
    dialog.click(kExit);
  });
  EXPECT_FALSE(RunPosterise());
  EXPECT_EQ(shown, (Levels{100, 100, 100, "100", "100", "100"}));
  EXPECT_TRUE(nothingTicked);
  EXPECT_EQ(selectedColours, kColours12);  // an absent number of colours reads as 0
  for (const char* key : {"2level_K", "2level_W", "Crop_K", "Crop_W", "BlackCrop_K",
                          "BlackCrop_W"}) {
    EXPECT_EQ(posterise(key), "100") << key;
  }
  // Only the levels are filled in; the switches stay absent.
  for (const char* key : {"on_K", "on_W", "2L_Status_W", "Number Colours_W"}) {
    EXPECT_EQ(posterise(key), "") << key;
  }
  const std::string file = test::ReadWholeFile(settings::UserSettingsFile(files_));
  EXPECT_NE(file.find("2level_K=100"), std::string::npos);
  EXPECT_NE(file.find("2level_W=100"), std::string::npos);
}

TEST_F(ColourDialogTest, StoredLevelsShowWithTheirOpeningRules) {
  struct Case {
    const char *boundary, *crop, *blackCrop, *colours;
    Levels shown;
    int selected;
  };
  const Case cases[] = {
      {"120", "1", "90", "1", {120, 10, 90, "120", "1", "90"}, kColours6},
      {"0", "0", "0", "4", {100, 100, 100, "100", "100", "100"}, kColours24},
      {"1", "2", "255", "7", {100, 2, 255, "100", "2", "255"}, kColours12},
      {"2", "300", "-4", "x", {2, 255, 100, "2", "255", "100"}, kColours12},
      {" ", "abc", "60%", "3", {100, 100, 60, "100", "100", "60"}, kColours18},
  };
  for (bool black : {false, true}) {
    setBlackMode(black);
    const std::string mode = black ? "_K" : "_W";
    const std::string other = black ? "_W" : "_K";
    for (const Case& c : cases) {
      SCOPED_TRACE(mode + " crop " + c.crop);
      setPosterise("2Level" + mode, c.boundary);
      setPosterise("Crop" + mode, c.crop);
      setPosterise("BlackCrop" + mode, c.blackCrop);
      setPosterise("Number Colours" + mode, c.colours);
      setPosterise("Crop" + other, "222");  // the other mode's set is not shown
      Levels shown{};
      bool selected = false;
      ui_.expectWindow([&](HeadlessWindow& dialog) {
        shown = Shown(dialog);
        selected = dialog.checked(c.selected);
      });
      RunPosterise();
      EXPECT_EQ(shown, c.shown);
      EXPECT_TRUE(selected);
      // Present values are left as they were, an empty one is filled in.
      EXPECT_EQ(posterise("Crop" + mode), c.crop);
      EXPECT_EQ(posterise("2Level" + mode), std::string(c.boundary) == " " ? "100" : c.boundary);
    }
  }
}

TEST_F(ColourDialogTest, MovingASliderStoresItAndTwoLevelKeepsTheBoundaryAtTheCrop) {
  setPosterise("2L_Status_W", "1");
  setPosterise("2level_W", "100");
  setPosterise("Crop_W", "80");
  setPosterise("BlackCrop_W", "0");
  Levels afterCrop{}, afterBoundary{}, afterTwoLevelOff{};
  std::string storedBoundary;
  ui_.expectWindow([&](HeadlessWindow& dialog) {
    dialog.slide(kCropSlider, 150);
    afterCrop = Shown(dialog);
    storedBoundary = posterise("2Level_W");
    dialog.slide(kBoundarySlider, 40);  // below the crop: pushed back up
    afterBoundary = Shown(dialog);
    dialog.click(kTwoLevelOn);
    dialog.slide(kCropSlider, 200);
    afterTwoLevelOff = Shown(dialog);
    dialog.click(kExit);
  });
  EXPECT_TRUE(RunPosterise());
  EXPECT_EQ(storedBoundary, "150");
  // The texts show what is stored: the untouched black crop's 0 included.
  EXPECT_EQ(afterCrop, (Levels{150, 150, 100, "150", "150", "0"}));
  EXPECT_EQ(afterBoundary, (Levels{150, 150, 100, "150", "150", "0"}));
  EXPECT_EQ(afterTwoLevelOff, (Levels{150, 200, 100, "150", "200", "0"}));
  EXPECT_EQ(posterise("Crop_W"), "200");
  EXPECT_EQ(posterise("2level_W"), "150");
  EXPECT_EQ(posterise("2L_Status_W"), "0");
  EXPECT_EQ(posterise("Crop_K"), "100");  // the black set only got its missing levels
}

TEST_F(ColourDialogTest, TheCallerRedrawsOnUpdateAndLoadDefaultsAndIsOfferedDisplayWhite) {
  for (bool withActions : {true, false}) {
    for (bool black : {true, false}) {
      SCOPED_TRACE(std::string(black ? "black" : "white") +
                   (withActions ? " mode" : " mode, no actions"));
      if (!withActions) actions_ = {};
      redraws_ = 0;
      displayWhiteOffers_.clear();
      setBlackMode(black);
      ui_.expectWindow([](HeadlessWindow& dialog) {
        dialog.click(kPosteriseOn);
        dialog.click(kUpdate);
        dialog.click(kPosteriseOn);
        dialog.click(kLoadDefaults);
        dialog.click(kExit);
      });
      // Empty actions are skipped, never called.
      EXPECT_NO_THROW(EXPECT_FALSE(RunPosterise()));
      EXPECT_EQ(redraws_, withActions ? 2 : 0);
      const std::vector<bool> offers = withActions ? std::vector<bool>{!black, !black}
                                                   : std::vector<bool>{};
      EXPECT_EQ(displayWhiteOffers_, offers);
    }
  }
}

}  // namespace
}  // namespace vm::colour
