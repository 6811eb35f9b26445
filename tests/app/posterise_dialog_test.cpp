// The posterise dialog from the main window: how its switches store the current mode's set and
// reach "Display White", and how "&Load Defaults" and "Update" redraw the picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/main_window_ids.h"
#include "colour/posterise_dialog.h"
#include "colour_options_fixture.h"
#include "support/posterise_levels.h"

namespace vm::app {
namespace {

using namespace colour::posterise_dialog;
using ui::HeadlessWindow;

using test::Levels;
using test::Shown;

// Runs once per mode; the mode picks which of the two posterise sets, suffixed "_K" or "_W", the
// dialog reads and writes.
TEST_F(ColourOptionsTest, SwitchesAndColourButtonsStoreAtOnceAndPosteriseTakesDisplayWhite) {
  for (bool black : {true, false}) {
    SCOPED_TRACE(black ? "black mode" : "white mode");
    setBlackMode(black);
    const std::string mode = black ? "_K" : "_W";
    setPosterise("on" + mode, "0");
    setPosterise("2L_Status" + mode, "0");
    WithMain([&](HeadlessWindow& main) {
      // Display White starts disabled but ticked, so the dialog's effect on the main window shows
      // whichever way it goes.
      main.enable(id::kDisplayWhite, false);
      main.setChecked(id::kDisplayWhite, true);
      // Seeded with the opposite of what is expected, so the checks below fail if the dialog
      // callback never runs.
      bool displayWhiteEnabled = black;
      bool displayWhiteTicked = black;
      std::string onWhileOpen;
      install_.ui.expectWindow([&](HeadlessWindow& dialog) {
        dialog.click(kPosteriseOn);
        // Read while the dialog is still open, which shows the switch is stored at the click and
        // not only on Exit.
        onWhileOpen = posterise("on" + mode);
        displayWhiteEnabled = main.enabled(id::kDisplayWhite);
        displayWhiteTicked = main.checked(id::kDisplayWhite);
        dialog.click(kTwoLevelOn);
        dialog.click(kColours24);
        dialog.click(kExit);
      });
      // The return value is the dialog's changed mark: true here after three changes.
      EXPECT_TRUE(RunPosteriseDialog(install_.app, main));
      EXPECT_EQ(onWhileOpen, "1");
      EXPECT_EQ(displayWhiteEnabled, !black);
      EXPECT_EQ(displayWhiteTicked, !black);
    });
    // After the dialog is gone the current set keeps the two-level switch and the value the colour
    // button stored.
    EXPECT_EQ(posterise("2L_Status" + mode), "1");
    EXPECT_EQ(posterise("Number Colours" + mode), "4");
  }
  // Each run turned on only its own set's switch, so both keys end at "1" and neither run undid
  // the other.
  EXPECT_EQ(posterise("on_K"), "1");
  EXPECT_EQ(posterise("on_W"), "1");
}

// The black set is current; Load Defaults must reset only the "_K" keys, including one it writes
// but never had set here.
TEST_F(ColourOptionsTest, LoadDefaultsResetsTheCurrentSetAndClearsTheChangedMark) {
  setBlackMode(true);
  // Switches on and crops at 30 in both sets, so a reset of the wrong set would show.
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
      // Moving the black crop slider marks the set changed before the reset, so a false return
      // proves Load Defaults cleared the mark.
      dialog.slide(kBlackCropSlider, 180);
      dialog.click(kLoadDefaults);
      // Taken right after the reset, so the captured levels are what the defaults put on screen.
      shown = Shown(dialog);
      boxesClear = !dialog.checked(kPosteriseOn) && !dialog.checked(kTwoLevelOn);
      eighteen = dialog.checked(kColours18) && !dialog.checked(kColours6);
      dialog.click(kExit);
    });
    EXPECT_FALSE(RunPosteriseDialog(install_.app, main));
    EXPECT_EQ(shown, (Levels{100, 100, 100, "100", "100", "100"}));
    EXPECT_TRUE(boxesClear);
    EXPECT_TRUE(eighteen);
    // Load Defaults redraws the picture once and lays the window out once.
    EXPECT_EQ(refreshes(), refreshesBefore + 1);
    EXPECT_EQ(layouts(), layoutsBefore + 1);
  });
  EXPECT_EQ(posterise("on_K"), "0");
  EXPECT_EQ(posterise("2L_Status_K"), "0");
  // After the reset the stored number of colours is "3", while the dialog shows the 18-colour
  // button ticked.
  EXPECT_EQ(posterise("Number Colours_K"), "3");
  EXPECT_EQ(posterise("BlackCrop_K"), "100");
  EXPECT_EQ(posterise("Crop_K"), "100");
  // The white set is not the current one.
  EXPECT_EQ(posterise("on_W"), "1");
  // The white set keeps its values because it is not the current one.
  EXPECT_EQ(posterise("Crop_W"), "30");
}

// Each case opens the dialog through the main window's menu and counts picture redraws.
TEST_F(ColourOptionsTest, TheChangedMarkReachesTheMainWindowUntilUpdateClearsIt) {
  struct Case {
    const char* name;
    std::function<void(HeadlessWindow&)> drive;
    bool changed;
    // Redraws caused by Update; the main window adds one more if the dialog returns changed.
    int redraws;  // by the dialog's own buttons
  };
  const Case cases[] = {
      {"nothing", [](HeadlessWindow& d) { d.click(kExit); }, false, 0},
      {"close box after a change", [](HeadlessWindow& d) { d.click(kColours6); }, true, 0},
      {"update after a change",
       [](HeadlessWindow& d) {
         // A slider move followed by Update: Update redraws once and clears the mark, so the
         // window adds nothing.
         d.slide(kCropSlider, 9);
         d.click(kUpdate);
         d.click(kExit);
       },
       false, 1},
      {"change after update",
       [](HeadlessWindow& d) {
         // Update first, then a change: one redraw from Update, and the mark is set again so the
         // window redraws once more.
         d.click(kUpdate);
         d.click(kPosteriseOn);
         d.click(kExit);
       },
       true, 1},
  };
  // Every case gets a fresh main window, so refresh counts start from that window's own state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WithMain([&](HeadlessWindow& main) {
      const int refreshesBefore = refreshes();
      // The callback drives the dialog that the menu command below opens.
      install_.ui.expectWindow(c.drive);
      ASSERT_TRUE(main.chooseMenu(id::kMenuPosterise));
      // The dialog's own redraws, then one more when the window sees a change on its return.
      EXPECT_EQ(refreshes() - refreshesBefore, c.redraws + (c.changed ? 1 : 0));
    });
  }
}

}  // namespace
}  // namespace vm::app
