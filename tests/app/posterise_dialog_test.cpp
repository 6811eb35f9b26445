// The posterise dialog: what it writes when it opens, how stored values show, and how each
// control stores the current mode's set at once.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/main_window_ids.h"
#include "colour/posterise_dialog.h"
#include "colour_options_fixture.h"

namespace vm::app {
namespace {

using namespace colour::posterise_dialog;
using ui::HeadlessWindow;

// What the three sliders and their value texts show.
struct Levels {
  int boundary, crop, blackCrop;
  std::string boundaryText, cropText, blackCropText;
  bool operator==(const Levels&) const = default;
};

Levels Shown(const HeadlessWindow& dialog) {
  return {dialog.position(kBoundarySlider), dialog.position(kCropSlider),
          dialog.position(kBlackCropSlider), dialog.text(kBoundaryValue),
          dialog.text(kCropValue), dialog.text(kBlackCropValue)};
}

void PrintTo(const Levels& l, std::ostream* os) {
  *os << l.boundary << "/" << l.crop << "/" << l.blackCrop << " texts " << l.boundaryText << "/"
      << l.cropText << "/" << l.blackCropText;
}

TEST_F(ColourOptionsTest, OpeningWithoutPosteriseKeysWritesTheLevelsOfBothModes) {
  WithMain([&](HeadlessWindow& main) {
    Levels shown{};
    bool nothingTicked = false;
    int selectedColours = 0;
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
      shown = Shown(dialog);
      nothingTicked = !dialog.checked(kPosteriseOn) && !dialog.checked(kTwoLevelOn);
      for (int button : {kColours6, kColours12, kColours18, kColours24}) {
        if (dialog.checked(button)) selectedColours = button;
      }
      dialog.click(kExit);
    });
    EXPECT_FALSE(RunPosteriseDialog(install_.app, main));
    EXPECT_EQ(shown, (Levels{100, 100, 100, "100", "100", "100"}));
    EXPECT_TRUE(nothingTicked);
    EXPECT_EQ(selectedColours, kColours12);  // an absent number of colours reads as 0
  });
  for (const char* key : {"2level_K", "2level_W", "Crop_K", "Crop_W", "BlackCrop_K",
                          "BlackCrop_W"}) {
    EXPECT_EQ(posterise(key), "100") << key;
  }
  // Only the levels are filled in; the switches stay absent.
  for (const char* key : {"on_K", "on_W", "2L_Status_W", "Number Colours_W"}) {
    EXPECT_EQ(posterise(key), "") << key;
  }
  const std::string file = test::ReadWholeFile(settings::UserSettingsFile(install_.app.settings));
  EXPECT_NE(file.find("2level_K=100"), std::string::npos);
  EXPECT_NE(file.find("2level_W=100"), std::string::npos);
}

TEST_F(ColourOptionsTest, StoredLevelsShowWithTheirOpeningRules) {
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
      WithMain([&](HeadlessWindow& main) {
        Levels shown{};
        bool selected = false;
        install_.ui.expectWindow([&](HeadlessWindow& dialog) {
          shown = Shown(dialog);
          selected = dialog.checked(c.selected);
        });
        RunPosteriseDialog(install_.app, main);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(selected);
      });
      // Present values are left as they were, an empty one is filled in.
      EXPECT_EQ(posterise("Crop" + mode), c.crop);
      EXPECT_EQ(posterise("2Level" + mode), std::string(c.boundary) == " " ? "100" : c.boundary);
    }
  }
}

TEST_F(ColourOptionsTest, MovingASliderStoresItAndTwoLevelKeepsTheBoundaryAtTheCrop) {
  setPosterise("2L_Status_W", "1");
  setPosterise("2level_W", "100");
  setPosterise("Crop_W", "80");
  setPosterise("BlackCrop_W", "0");
  WithMain([&](HeadlessWindow& main) {
    Levels afterCrop{}, afterBoundary{}, afterTwoLevelOff{};
    std::string storedBoundary;
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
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
    EXPECT_TRUE(RunPosteriseDialog(install_.app, main));
    EXPECT_EQ(storedBoundary, "150");
    // The texts show what is stored: the untouched black crop's 0 included.
    EXPECT_EQ(afterCrop, (Levels{150, 150, 100, "150", "150", "0"}));
    EXPECT_EQ(afterBoundary, (Levels{150, 150, 100, "150", "150", "0"}));
    EXPECT_EQ(afterTwoLevelOff, (Levels{150, 200, 100, "150", "200", "0"}));
  });
  EXPECT_EQ(posterise("Crop_W"), "200");
  EXPECT_EQ(posterise("2level_W"), "150");
  EXPECT_EQ(posterise("2L_Status_W"), "0");
  EXPECT_EQ(posterise("Crop_K"), "100");  // the black set only got its missing levels
}

TEST_F(ColourOptionsTest, SwitchesAndColourButtonsStoreAtOnceAndPosteriseTakesDisplayWhite) {
  for (bool black : {true, false}) {
    SCOPED_TRACE(black ? "black mode" : "white mode");
    setBlackMode(black);
    const std::string mode = black ? "_K" : "_W";
    setPosterise("on" + mode, "0");
    setPosterise("2L_Status" + mode, "0");
    WithMain([&](HeadlessWindow& main) {
      main.enable(id::kDisplayWhite, false);
      main.setChecked(id::kDisplayWhite, true);
      bool displayWhiteEnabled = black;
      bool displayWhiteTicked = black;
      std::string onWhileOpen;
      install_.ui.expectWindow([&](HeadlessWindow& dialog) {
        dialog.click(kPosteriseOn);
        onWhileOpen = posterise("on" + mode);
        displayWhiteEnabled = main.enabled(id::kDisplayWhite);
        displayWhiteTicked = main.checked(id::kDisplayWhite);
        dialog.click(kTwoLevelOn);
        dialog.click(kColours24);
        dialog.click(kExit);
      });
      EXPECT_TRUE(RunPosteriseDialog(install_.app, main));
      EXPECT_EQ(onWhileOpen, "1");
      EXPECT_EQ(displayWhiteEnabled, !black);
      EXPECT_EQ(displayWhiteTicked, !black);
    });
    EXPECT_EQ(posterise("2L_Status" + mode), "1");
    EXPECT_EQ(posterise("Number Colours" + mode), "4");
  }
  EXPECT_EQ(posterise("on_K"), "1");
  EXPECT_EQ(posterise("on_W"), "1");
}

TEST_F(ColourOptionsTest, LoadDefaultsResetsTheCurrentSetAndClearsTheChangedMark) {
  setBlackMode(true);
  for (const char* key : {"on_K", "2L_Status_K", "on_W"}) setPosterise(key, "1");
  setPosterise("Number Colours_K", "1");
  setPosterise("Crop_K", "30");
  setPosterise("Crop_W", "30");
  WithMain([&](HeadlessWindow& main) {
    const int refreshesBefore = refreshes();
    const int layoutsBefore = layouts();
    Levels shown{};
    bool boxesClear = false, eighteen = false;
    install_.ui.expectWindow([&](HeadlessWindow& dialog) {
      dialog.slide(kBlackCropSlider, 180);
      dialog.click(kLoadDefaults);
      shown = Shown(dialog);
      boxesClear = !dialog.checked(kPosteriseOn) && !dialog.checked(kTwoLevelOn);
      eighteen = dialog.checked(kColours18) && !dialog.checked(kColours6);
      dialog.click(kExit);
    });
    EXPECT_FALSE(RunPosteriseDialog(install_.app, main));
    EXPECT_EQ(shown, (Levels{100, 100, 100, "100", "100", "100"}));
    EXPECT_TRUE(boxesClear);
    EXPECT_TRUE(eighteen);
    EXPECT_EQ(refreshes(), refreshesBefore + 1);
    EXPECT_EQ(layouts(), layoutsBefore + 1);
  });
  EXPECT_EQ(posterise("on_K"), "0");
  EXPECT_EQ(posterise("2L_Status_K"), "0");
  EXPECT_EQ(posterise("Number Colours_K"), "3");
  EXPECT_EQ(posterise("BlackCrop_K"), "100");
  EXPECT_EQ(posterise("Crop_K"), "100");
  // The white set is not the current one.
  EXPECT_EQ(posterise("on_W"), "1");
  EXPECT_EQ(posterise("Crop_W"), "30");
}

TEST_F(ColourOptionsTest, TheChangedMarkReachesTheMainWindowUntilUpdateClearsIt) {
  struct Case {
    const char* name;
    std::function<void(HeadlessWindow&)> drive;
    bool changed;
    int redraws;  // by the dialog's own buttons
  };
  const Case cases[] = {
      {"nothing", [](HeadlessWindow& d) { d.click(kExit); }, false, 0},
      {"close box after a change", [](HeadlessWindow& d) { d.click(kColours6); }, true, 0},
      {"update after a change",
       [](HeadlessWindow& d) {
         d.slide(kCropSlider, 9);
         d.click(kUpdate);
         d.click(kExit);
       },
       false, 1},
      {"change after update",
       [](HeadlessWindow& d) {
         d.click(kUpdate);
         d.click(kPosteriseOn);
         d.click(kExit);
       },
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithMain([&](HeadlessWindow& main) {
      const int refreshesBefore = refreshes();
      install_.ui.expectWindow(c.drive);
      ASSERT_TRUE(main.chooseMenu(id::kMenuPosterise));
      // The dialog's own redraws, then one more when the window sees a change on its return.
      EXPECT_EQ(refreshes() - refreshesBefore, c.redraws + (c.changed ? 1 : 0));
    });
  }
}

}  // namespace
}  // namespace vm::app
