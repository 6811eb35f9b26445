// The white-toner controls and paper tray that a media type brings, and the colour options'
// share of the main window's start and of "&Load Defaults".
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/main_window_form.h"
#include "app/main_window_ids.h"
#include "colour/media_presets.h"
#include "colour_options_fixture.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

// Leaves the controls the presets set in a state no preset produces.
void Scramble(HeadlessWindow& main) {
  main.setChecked(id::kThresholdOn, false);
  main.setChecked(id::kPrintWhite, true);
  main.setChecked(id::kMirror, true);
  for (int control : {id::kAddWhiteSlider, id::kAddWhiteCaption, id::kAddWhiteValue,
                      id::kTrayList}) {
    main.enable(control, false);
  }
  // Positions 3 and 7, with their "3%" and "7%" texts, match no expected value (50, 60 or 70 for
  // adding white, 100 for density), so a preset that leaves a slider or its text untouched fails
  // the checks below.
  main.setPosition(id::kAddWhiteSlider, 3);
  main.setText(id::kAddWhiteValue, "3%");
  main.setPosition(id::kWhiteDensitySlider, 7);
  main.setText(id::kWhiteDensityValue, "7%");
  // Index -1 leaves the tray list with no selection, so the tray text checked later can only come
  // from the preset.
  main.select(id::kTrayList, -1);
}

TEST_F(ColourOptionsTest, EachMediaTypeSetsTheWhiteControlsAndTheTray) {
  struct Case {
    std::string media;
    int addWhite;
    bool thresholdOn, addWhiteEnabled, printWhite, mirror;
    std::string tray;
    bool trayListEnabled;
  };
  const Case cases[] = {
      {"Printer Setting", 50, true, true, false, false, "MultiPurpose Tray", true},
      {"Heavy (105 - 120 g/m2)", 50, true, true, false, false, "MultiPurpose Tray", true},
      {"Ultra Heavy 1 (121 - 188 g/m2)", 50, true, true, false, false, "Tray 1", false},
      {"Toner Set W", 50, true, true, true, true, "Tray 1", false},
      {"Toner Set C", 70, true, true, true, true, "Tray 1", false},  // not in the list
      {"Transfer A", 50, true, true, false, true, "Tray 1", false},
      {"Transfer B", 50, true, true, false, true, "Tray 1", true},
      {"Transfer L", 60, true, true, true, true, "Tray 1", true},
      {"Transfer E", 50, false, false, true, true, "Tray 1", true},
      {"Transfer F", 50, true, true, true, false, "Tray 1", false},
      {"Transfer F i-Sheet", 50, true, true, true, true, "Tray 1", false},
      {"Transfer J", 50, true, true, false, false, "Tray 1", false},
      {"Cardboard", 50, true, true, false, false, "AUTO", true},
      {"", 50, true, true, false, false, "AUTO", true},
  };
  WithMain([&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.media);
      // One window serves every case, so scrambling first keeps the previous media's presets from
      // passing for this one's.
      Scramble(main);
      ApplyMediaPresets(install_.app, main, c.media);
      EXPECT_EQ(main.position(id::kAddWhiteSlider), c.addWhite);
      EXPECT_EQ(main.text(id::kAddWhiteValue), std::to_string(c.addWhite) + "%");
      // Density is expected at 100 for every media, so each preset resets it whatever it was (7
      // here).
      EXPECT_EQ(main.position(id::kWhiteDensitySlider), 100);
      EXPECT_EQ(main.text(id::kWhiteDensityValue), "100%");
      EXPECT_EQ(main.checked(id::kThresholdOn), c.thresholdOn);
      // One flag per case covers the slider, caption and value, so the three are expected to be
      // enabled or disabled together.
      for (int control : {id::kAddWhiteSlider, id::kAddWhiteCaption, id::kAddWhiteValue}) {
        EXPECT_EQ(main.enabled(control), c.addWhiteEnabled) << control;
      }
      EXPECT_EQ(main.checked(id::kPrintWhite), c.printWhite);
      EXPECT_EQ(main.checked(id::kMirror), c.mirror);
      EXPECT_EQ(main.text(id::kTrayList), c.tray);
      EXPECT_EQ(main.enabled(id::kTrayList), c.trayListEnabled);
    }
  });
}

TEST_F(ColourOptionsTest, PresetsFollowTheTranslatedMediaNames) {
  // Choosing "Transfert E" from the list then gives Transfer E's presets (threshold off, add white
  // disabled), so slot 118 is the name the preset step compares for that media.
  install_.app.texts.slots[118] = "Transfert E";
  install_.app.texts.slots[196] = "";  // a language without "Toner Set C"
  WithMain([&](HeadlessWindow& main) {
    // Chosen from the list: the main window hands the preset step the list's text.
    ASSERT_TRUE(main.choose(id::kMediaList, "Transfert E"));
    EXPECT_FALSE(main.checked(id::kThresholdOn));
    EXPECT_FALSE(main.enabled(id::kAddWhiteSlider));
    // Glossy puts threshold and add white back on, so the direct calls below start from a state
    // where Transfer E's presets would show.
    ASSERT_TRUE(main.choose(id::kMediaList, "Glossy"));
    EXPECT_TRUE(main.checked(id::kThresholdOn));
    EXPECT_TRUE(main.enabled(id::kAddWhiteSlider));

    // The English name no longer matches, and an empty name does not match the empty slot.
    ApplyMediaPresets(install_.app, main, "Transfer E");
    EXPECT_TRUE(main.checked(id::kThresholdOn));
    EXPECT_EQ(main.text(id::kTrayList), "AUTO");
    // An empty name applies the no-match values, 50% and the AUTO tray, even though slot 196 is
    // now empty too.
    ApplyMediaPresets(install_.app, main, "");
    EXPECT_EQ(main.position(id::kAddWhiteSlider), 50);
    EXPECT_EQ(main.text(id::kTrayList), "AUTO");
  });
}

TEST_F(ColourOptionsTest, EveryListedMediaTypeHasExactlyOnePreset) {
  std::set<int> slots;
  // insert's second member is false when the slot is already in the set, so two presets for one
  // media slot fail here.
  for (const colour::MediaPreset& preset : colour::kMediaPresets) {
    EXPECT_TRUE(slots.insert(preset.mediaSlot).second) << preset.mediaSlot;
  }
  for (int slot : layout::kMediaTypeSlots) EXPECT_TRUE(colour::FindMediaPreset(slot)) << slot;
  EXPECT_FALSE(colour::FindMediaPreset(121));
}

TEST_F(ColourOptionsTest, BlackModeKeepsTheWhiteControlsOffWhateverTheMedia) {
  // With "Colour Set" on, the white and CMY controls stay disabled even after Transfer L's preset,
  // which enables add white in the table above, so the black-mode rule must win over the preset.
  install_.setShared("ACTIVE", "Colour Set", "on");
  WithMain([&](HeadlessWindow& main) {
    ASSERT_TRUE(main.choose(id::kMediaList, "Transfer L"));
    EXPECT_TRUE(main.checked(id::kMirror));  // the preset itself still applies
    for (int control : {id::kAddWhiteSlider, id::kWhiteDensitySlider, id::kThresholdOn,
                        id::kPrintWhite, id::kPrintCmy, id::kDisplayWhite}) {
      EXPECT_FALSE(main.enabled(control)) << control;
    }
  });
}

TEST_F(ColourOptionsTest, TheMainWindowStartsWithTheStoredTrayAndThePosteriseUnderline) {
  install_.setUser("INI_INF", "Version", "2.08");
  install_.setUser("Active", "Tray", "Tray 1");
  setPosterise("on_W", "1");
  WithMain([&](HeadlessWindow& main) {
    EXPECT_EQ(main.text(id::kMediaList), "Printer Setting");
    // Printer Setting's preset would give "MultiPurpose Tray" and 50%, so the stored "Tray 1" and
    // the 60% add-white value show that starting the window applies no preset.
    EXPECT_EQ(main.text(id::kTrayList), "Tray 1");  // no preset until a media type is chosen
    EXPECT_EQ(main.text(id::kAddWhiteValue), "60%");
    EXPECT_EQ(main.text(id::kWhiteDensityValue), "100%");
    // on_W set to "1" above is what underlines the posterise button.
    EXPECT_TRUE(main.font(id::kPosteriseButton).underline);
  });
}

TEST_F(ColourOptionsTest, LoadDefaultsRestoresBothPosteriseSetsRichBlackAndThePresets) {
  // Every key gets a value off its default (1 against 0, 4 against 3, 7 against 100), so each one
  // Load Defaults restores shows as a change.
  for (const char* key : {"on_K", "on_W", "2L_Status_K", "2L_Status_W"}) setPosterise(key, "1");
  for (const char* key : {"Number Colours_K", "Number Colours_W"}) setPosterise(key, "4");
  for (const char* key : {"2Level_K", "2Level_W", "Crop_K", "Crop_W", "BlackCrop_K",
                          "BlackCrop_W"}) {
    setPosterise(key, "7");
  }
  install_.setShared("ACTIVE", "Rich_Black", "0");
  WithMain([&](HeadlessWindow& main) {
    // Transfer E is chosen first so that after Load Defaults its presets, threshold off and mirror
    // on, can be checked as applied again.
    ASSERT_TRUE(main.choose(id::kMediaList, "Transfer E"));
    main.setChecked(id::kPrintCmy, false);
    main.setPosition(id::kWhiteDensitySlider, 20);
    main.setText(id::kWhiteDensityValue, "20%");
    EXPECT_TRUE(main.font(id::kPosteriseButton).underline);
    // The counts are taken just before the menu, so the checks at the end require exactly one
    // refresh and one layout for the whole restore rather than one per setting.
    const int refreshesBefore = refreshes();
    const int layoutsBefore = layouts();

    ASSERT_TRUE(main.chooseMenu(id::kMenuLoadDefaults));

    for (const char* mode : {"_K", "_W"}) {
      const std::string m = mode;
      EXPECT_EQ(posterise("on" + m), "0");
      EXPECT_EQ(posterise("2L_Status" + m), "0");
      EXPECT_EQ(posterise("Number Colours" + m), "3");
      for (const char* level : {"2level", "Crop", "BlackCrop"}) {
        EXPECT_EQ(posterise(level + m), "100") << level << m;
      }
    }
    // Rich_Black was stored as "0" above, so reading "1" shows Load Defaults rewrote the shared
    // setting.
    EXPECT_EQ(shared("Rich_Black"), "1");
    EXPECT_TRUE(main.checked(id::kPrintCmy));
    EXPECT_EQ(main.text(id::kWhiteDensityValue), "100%");
    // Transfer E is still the media type, so its presets hold again.
    EXPECT_FALSE(main.checked(id::kThresholdOn));
    EXPECT_TRUE(main.checked(id::kMirror));
    EXPECT_FALSE(main.font(id::kPosteriseButton).underline);
    EXPECT_EQ(refreshes(), refreshesBefore + 1);
    EXPECT_EQ(layouts(), layoutsBefore + 1);
  });
}

}  // namespace
}  // namespace vm::app
