// The main window through the headless backend: how it starts, resizes, draws its background and
// answers its controls, menus and timer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/artwork.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/main_window_form.h"
#include "app/main_window_ids.h"
#include "app/status_line.h"
#include "app/swatches.h"
#include "colour/colour_mode_dialog.h"
#include "colour/posterise_dialog.h"
#include "installation.h"

namespace vm::app {
namespace {

using ui::EventKind;
using ui::HeadlessWindow;

// Counts layouts, which nearly every command ends with.
struct LayoutCounter {
  // Points at the watched App without owning it, so the App must outlive the counter; count
  // dereferences it, so attach has to run before the first count.
  const App* app = nullptr;
  int count() const { return app->state.layoutRuns; }
  void attach(const App& watched) { app = &watched; }
};

// Startup is checked with no picture loaded, so everything that prints starts disabled here until
// the printer timer sees a picture.
TEST(MainWindow, StartsWithThePrintingControlsOffAndTheStoredChoices) {
  Installation install;
  // Of these five queues only two reach the printer list below: the office laser, the plotter and
  // the empty name are dropped, and the list order is not the spooler's order.
  install.spooler.queues = {"Office laser", "V711IR-front", "r711_back", "", "Plotter"};
  install.setUser("INI_INF", "Version", "2.08");  // a current file: its choices are kept
  install.setUser("Active", "Tray", "Tray 1");
  install.setUser("Active", "Printer", "r711_back");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_EQ(main.title(), "Vellumark - No File");
    EXPECT_EQ(main.items(id::kPrinterList), (std::vector<std::string>{"r711_back", "V711IR-front"}));
    EXPECT_EQ(main.text(id::kPrinterList), "r711_back");
    EXPECT_EQ(main.text(id::kTrayList), "Tray 1");
    // The media list holds one entry per slot of layout::kMediaTypeSlots.
    EXPECT_EQ(main.items(id::kMediaList).size(), layout::kMediaTypeSlots.size());
    EXPECT_EQ(main.text(id::kMediaList), "Printer Setting");
    EXPECT_FALSE(main.enabled(id::kPrintButton));
    EXPECT_FALSE(main.menuItemEnabled(id::kMenuPrint));
    EXPECT_FALSE(main.menuItemEnabled(id::kMenuPrintBlank));
    EXPECT_FALSE(main.enabled(id::kTotalCopies));
    EXPECT_TRUE(main.checked(id::kPrintCmy));
    EXPECT_TRUE(main.checked(id::kPlaceCentre));
    EXPECT_FALSE(main.checked(id::kAutoTile));
    EXPECT_EQ(main.position(id::kBrightnessSlider), 50);
    // The white sliders' thumbs agree with their labels before any media type is chosen.
    EXPECT_EQ(main.position(id::kWhiteDensitySlider), 100);
    EXPECT_EQ(main.text(id::kWhiteDensityValue), "100%");
    EXPECT_EQ(main.position(id::kAddWhiteSlider), 60);
    EXPECT_EQ(main.text(id::kAddWhiteValue), "60%");
    EXPECT_EQ(main.text(id::kModeLabel), "White Mode");
    EXPECT_EQ(main.text(id::kStatusLine), "<<<<<  Conversion progress >>>>>");
    EXPECT_EQ(main.text(id::kUnitLabel), "mm");
    // Only the printer timer runs at start; the size timer stays idle until a size is typed.
    EXPECT_EQ(main.runningTimers(), std::vector<int>{id::kPrinterTimer});
    // The checkerboard shows around the start picture.
    const ui::PixelBuffer& preview = main.picture(id::kPreview);
    // 298 x 421 is the start preview; an edge-only resize later in this file leaves it at this
    // width.
    ASSERT_EQ(preview.width, 298);
    ASSERT_EQ(preview.height, 421);
    // Light at (0,0) and dark at (8,0) and (0,8) pin the checkerboard squares to 8 pixels,
    // starting light in the corner.
    EXPECT_EQ(ui::PixelAt(preview, 0, 0), kCheckerLight);
    EXPECT_EQ(ui::PixelAt(preview, 8, 0), kCheckerDark);
    EXPECT_EQ(ui::PixelAt(preview, 0, 8), kCheckerDark);
    EXPECT_EQ(main.picture(1103).width, kSwatchSize);
    EXPECT_EQ(main.picture(id::kPeelRight).width, 30);
  });
}

TEST(MainWindow, ThePlacesOfTheSwitchColumnAndTheSwatches) {
  // Laid out for the same 298 x 421 preview the window starts with, so these places are the start
  // places.
  const std::vector<ui::ControlRow> rows = MainWindowControls(298, 421);
  const auto find = [&](int id) {
    for (const ui::ControlRow& row : rows) {
      if (row.id == id) return row;
    }
    // Returning an empty row after the failure lets the remaining checks run instead of stopping
    // the test.
    ADD_FAILURE() << "no control " << id;
    return ui::ControlRow{};
  };
  const int column[] = {id::kDisplayWhite, id::kThresholdOn, id::kPrintWhite, id::kPrintCmy,
                        id::kMirror, id::kRotate, id::kFlip};
  // The seven switches sit 24 apart from y = 8: the last, kFlip with i = 6, is at 8 + 144 = 152.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(find(column[i]).y, 8 + 24 * i) << column[i];
  EXPECT_EQ(find(1103).y, 2);
  EXPECT_EQ(find(1102).y, 24);
  EXPECT_EQ(find(1088).y, 46);
  // These rows step 22 apart from y = 2: the fifteenth step gives 332 and the sixteenth 354, where
  // a 50-high row ends the column.
  EXPECT_EQ(find(1101).y, 2 + 15 * 22);
  EXPECT_EQ(find(1105).y, 2 + 16 * 22);
  EXPECT_EQ(find(1105).height, 50);
  // The rows come in a fixed order that opens with the progress bar and closes with the posterise
  // button.
  EXPECT_EQ(rows.front().id, id::kProgressBar);
  EXPECT_EQ(rows.back().id, id::kPosteriseButton);
}

TEST(MainWindow, BadStoredChoicesFallBackToTheFirstEntries) {
  Installation install;
  // A current version is stored so the bad tray, printer and unit below are actually read rather
  // than discarded with an old file.
  install.setUser("INI_INF", "Version", "2.08");
  install.setUser("Active", "Tray", "Drawer 9");
  install.setUser("Active", "Printer", std::string(1000, 'q'));
  install.setUser("Active", "Unit", "furlongs");
  // 300 matching queue names, more than the list keeps; the list is cut to
  // platform::kMaxPrintQueues entries.
  install.spooler.queues.assign(300, "");
  for (int i = 0; i < 300; ++i) install.spooler.queues[static_cast<size_t>(i)] = "V711IR-" + std::to_string(1000 + i);
  install.spooler.queues[250] = "V711IR-" + std::string(1000, 'x');  // beyond the first 200
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_EQ(main.selection(id::kTrayList), 0);
    EXPECT_EQ(main.text(id::kTrayList), "AUTO");
    EXPECT_EQ(main.items(id::kPrinterList).size(), platform::kMaxPrintQueues);
    // The stored 1000-character printer matches no queue, so the first listed queue is chosen.
    EXPECT_EQ(main.text(id::kPrinterList), "V711IR-1000");
    // The unknown unit is not only shown as millimetres but written back to the settings as "M".
    EXPECT_EQ(install.user("Active", "Unit"), "M");
    EXPECT_EQ(main.text(id::kUnitLabel), "mm");
  });

  // With no queues at all, the list and its text stay empty and the window still opens and closes.
  Installation empty;
  WithMainWindow(empty, [&](HeadlessWindow& main) {
    EXPECT_TRUE(main.items(id::kPrinterList).empty());
    EXPECT_EQ(main.text(id::kPrinterList), "");
  });
}

TEST(MainWindow, BlackModeAtStartDisablesTheWhiteControls) {
  Installation install;
  // "on" under "Colour Set" in the shared settings starts the window in black mode.
  install.setShared("ACTIVE", "Colour Set", "on");
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_FALSE(main.checked(id::kDisplayWhite));
    for (int control : {id::kDisplayWhite, id::kThresholdOn, id::kPrintWhite, id::kPrintCmy,
                        id::kWhiteDensitySlider, id::kAddWhiteSlider}) {
      EXPECT_FALSE(main.enabled(control)) << control;
    }
    EXPECT_TRUE(main.enabled(id::kMirror));
    EXPECT_EQ(main.text(id::kModeLabel), "Black Mode");

    // The colour-mode command switches back when the dialog chose white.
    install.ui.expectWindow(
        [](HeadlessWindow& dialog) { dialog.click(colour::colour_mode_dialog::kWhite); });
    EXPECT_TRUE(main.chooseMenu(id::kMenuColourMode));
    EXPECT_TRUE(main.enabled(id::kPrintWhite));
    EXPECT_TRUE(main.enabled(id::kWhiteDensitySlider));
    EXPECT_EQ(main.text(id::kModeLabel), "White Mode");
  });
}

TEST(MainWindow, ResizingKeepsThePreviewProportionAndOnlyCornersResize) {
  struct Case {
    int width, height;            // dragged to
    int windowWidth, windowHeight, previewWidth, previewHeight;
  };
  // Worked case one: a 700-high window leaves a 622-high preview (78 less), 622 x 298 / 421 =
  // 440.3 gives 440 wide, and the window is 440 + 707 = 1147 wide; case three follows the same
  // arithmetic.
  const Case cases[] = {
      {1200, 700, 1147, 700, 440, 622},  // corner drag: the width follows the height
      {1000, 480, 1005, 494, 294, 416},  // too small: the smallest window
      {1300, 900, 1288, 900, 581, 822},
  };
  for (const Case& c : cases) {
    Installation install;
    // A fresh installation per case keeps each case's stored sizes apart.
    LayoutCounter layouts;
    layouts.attach(install.app);
    WithMainWindow(install, [&](HeadlessWindow& main) {
      const int before = layouts.count();
      main.resize(c.width, c.height);
      EXPECT_EQ(main.geometry().width, c.windowWidth) << c.height;
      EXPECT_EQ(main.geometry().height, c.windowHeight) << c.height;
      EXPECT_EQ(main.controlRect(id::kPreview).width, c.previewWidth);
      EXPECT_EQ(main.controlRect(id::kPreview).height, c.previewHeight);
      EXPECT_EQ(main.picture(id::kPreview).width, c.previewWidth);
      EXPECT_EQ(main.picture(id::kPreview).height, c.previewHeight);
      // Each resize lays out exactly once.
      EXPECT_EQ(layouts.count(), before + 1);
    });
    // The sizes are read after WithMainWindow returns, so they are what the window stored on
    // closing.
    EXPECT_EQ(install.user("Active", "L_Used_W"), std::to_string(c.windowWidth));
    EXPECT_EQ(install.user("Active", "L_Used_H"), std::to_string(c.windowHeight));
    EXPECT_EQ(install.user("Active", "T_Used_W"), std::to_string(c.previewWidth));
  }

  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // A drag of only one edge is refused: the window stays 1005 x 494 with a 298-wide preview, not
    // the 294 that the corner drag to the smallest window gives.
    main.resize(1400, 494);  // the right edge
    main.resize(1005, 800);  // the bottom edge
    EXPECT_EQ(main.geometry().width, 1005);
    EXPECT_EQ(main.geometry().height, 494);
    EXPECT_EQ(main.controlRect(id::kPreview).width, 298);
  });
}

TEST(MainWindow, SwatchesColourTheBackgroundOnceEach) {
  Installation install;
  LayoutCounter layouts;
  layouts.attach(install.app);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    const int before = layouts.count();
    EXPECT_TRUE(main.click(1090));  // index 14, red
    EXPECT_EQ(ui::PixelAt(main.picture(id::kPreview), 100, 100), (ui::Rgb{237, 28, 36}));
    EXPECT_EQ(install.app.state.backgroundIndex, 14);
    EXPECT_EQ(layouts.count(), before + 1);
    // Choosing the current background again adds no layout run.
    EXPECT_TRUE(main.click(1090));  // already current: nothing happens
    EXPECT_EQ(layouts.count(), before + 1);
    EXPECT_TRUE(main.click(1105));  // the checkerboard
    EXPECT_EQ(ui::PixelAt(main.picture(id::kPreview), 8, 8), kCheckerLight);
    EXPECT_EQ(ui::PixelAt(main.picture(id::kPreview), 8, 0), kCheckerDark);
  });
}

TEST(MainWindow, SliderLabels) {
  struct Case {
    int slider, position;
    const char* label;
    int labelId;
  };
  // The brightness labels fit (position - 50) x 0.3 rounded toward minus infinity: 49 gives -0.3,
  // shown as -1, and 1 gives -14.7, shown as -15.
  const Case cases[] = {
      {id::kBrightnessSlider, 0, "-15", id::kBrightnessValue},
      {id::kBrightnessSlider, 1, "-15", id::kBrightnessValue},  // toward minus infinity
      {id::kBrightnessSlider, 49, "-1", id::kBrightnessValue},
      {id::kBrightnessSlider, 50, "0", id::kBrightnessValue},
      {id::kBrightnessSlider, 100, "15", id::kBrightnessValue},
      {id::kWhiteDensitySlider, 37, "37%", id::kWhiteDensityValue},
      {id::kAddWhiteSlider, 60, "60%", id::kAddWhiteValue},
  };
  Installation install;
  LayoutCounter layouts;
  layouts.attach(install.app);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      const int before = layouts.count();
      main.slide(c.slider, c.position);
      EXPECT_EQ(main.text(c.labelId), c.label) << c.position;
      // Every slider move, whichever slider it is, lays out once.
      EXPECT_EQ(layouts.count(), before + 1);
    }
  });
}

TEST(MainWindow, AtLeastOneOfPrintWhiteAndPrintCmyStaysOn) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    ASSERT_TRUE(main.checked(id::kPrintCmy));
    ASSERT_FALSE(main.checked(id::kPrintWhite));
    // Display White is cleared first, so the next step can show that it gets switched back on.
    main.setChecked(id::kDisplayWhite, false);
    // Turning the last printing switch off turns Print White on in its place, and Display White
    // with it.
    main.click(id::kPrintCmy);  // off while "Print White" is off
    EXPECT_FALSE(main.checked(id::kPrintCmy));
    EXPECT_TRUE(main.checked(id::kPrintWhite));
    EXPECT_TRUE(main.checked(id::kDisplayWhite));
    main.click(id::kPrintWhite);  // off while "Print CMY" is off: stays on
    EXPECT_TRUE(main.checked(id::kPrintWhite));
    main.click(id::kPrintCmy);
    main.click(id::kPrintWhite);  // with "Print CMY" on it may go off
    EXPECT_FALSE(main.checked(id::kPrintWhite));
  });
}

TEST(MainWindow, WhichNotificationsEachControlAnswers) {
  struct Case {
    int control;
    EventKind kind;
    bool acts;
  };
  // A control "acts" when the notification changes the layout count; for instance the paper list
  // answers only an accepted selection, while Mirror answers even a text edit.
  const Case cases[] = {
      {id::kPrintWhite, EventKind::Click, true},
      {id::kPrintWhite, EventKind::DoubleClick, true},
      {id::kPrintWhite, EventKind::TextEdited, false},
      {id::kThresholdOn, EventKind::SelectionAccepted, false},
      {id::kThresholdOn, EventKind::DoubleClick, true},
      {id::kPaperList, EventKind::Click, false},
      {id::kPaperList, EventKind::SelectionAccepted, true},
      {id::kMirror, EventKind::DoubleClick, true},
      {id::kMirror, EventKind::TextEdited, true},
      {id::kPlaceTopLeft, EventKind::Click, true},
  };
  Installation install;
  LayoutCounter layouts;
  layouts.attach(install.app);
  WithMainWindow(install, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      const int before = layouts.count();
      HandleMainCommand(install.app, main, ui::MakeEvent(c.kind, c.control));
      EXPECT_EQ(layouts.count() != before, c.acts) << c.control << " " << static_cast<int>(c.kind);
    }
    // The tray list stores its choice only when a choice is confirmed.
    main.select(id::kTrayList, 2);
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Click, id::kTrayList));
    EXPECT_EQ(install.user("Active", "Tray"), "AUTO");
    EXPECT_TRUE(main.choose(id::kTrayList, "MultiPurpose Tray"));
    EXPECT_EQ(install.user("Active", "Tray"), "MultiPurpose Tray");
    // After a tray choice the focus ends up on a button that SwatchOfButton recognises.
    EXPECT_NE(SwatchOfButton(main.focus()), std::nullopt);  // the focus went to a swatch
    // "Exit" does not close on a stray notification, only on a click.
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::TextEdited, id::kExitButton));
    EXPECT_TRUE(main.isOpen());
    EXPECT_TRUE(main.click(id::kExitButton));
    EXPECT_FALSE(main.isOpen());
  });
}

TEST(MainWindow, TheTimerKeepsThePrinterListAndEnablesPrintOnlyWithAPicture) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    EXPECT_TRUE(main.items(id::kPrinterList).empty());
    // The queue only appears after startup, so it reaches the list through the timer tick.
    install.spooler.queues = {"V711IR"};  // a queue appears later
    EXPECT_TRUE(main.fireTimer(id::kPrinterTimer));
    EXPECT_EQ(main.text(id::kPrinterList), "V711IR");
    EXPECT_FALSE(main.enabled(id::kPrintButton));
    EXPECT_FALSE(main.menuItemEnabled(id::kMenuPrint));

    // listed counts how often the spooler was asked for its queues; it stays unchanged once the
    // list has entries.
    const int listed = install.spooler.listed;
    // pictureLoaded is set directly, without loading a picture; each timer tick re-reads it to
    // enable or disable printing.
    install.app.state.pictureLoaded = true;
    EXPECT_TRUE(main.fireTimer(id::kPrinterTimer));
    EXPECT_EQ(install.spooler.listed, listed);  // a filled list is not asked again
    EXPECT_TRUE(main.enabled(id::kPrintButton));
    EXPECT_TRUE(main.menuItemEnabled(id::kMenuPrint));
    EXPECT_TRUE(main.menuItemEnabled(id::kMenuPrintBlank));

    install.app.state.pictureLoaded = false;
    EXPECT_TRUE(main.fireTimer(id::kPrinterTimer));
    EXPECT_FALSE(main.enabled(id::kPrintButton));
    EXPECT_FALSE(main.menuItemEnabled(id::kMenuPrintBlank));
  });
}

TEST(MainWindow, PrintStoresThePrinterOnlyWithAPictureLoaded) {
  Installation install;
  install.spooler.queues = {"V711IR-a"};
  constexpr const char* kNotYet = "<<<<<  Not available yet   >>>>>";
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Printing from the menu with no picture shows no "not available" status and stores no
    // printer.
    HandleMainCommand(install.app, main, ui::MakeEvent(EventKind::Menu, id::kMenuPrint));
    EXPECT_NE(main.text(id::kStatusLine), kNotYet);
    EXPECT_NE(install.user("Active", "Printer"), "V711IR-a");
    install.app.state.pictureLoaded = true;
    // The timer tick is what enables the print button before it can be clicked.
    main.fireTimer(id::kPrinterTimer);
    EXPECT_TRUE(main.click(id::kPrintButton));
    EXPECT_EQ(install.user("Active", "Printer"), "V711IR-a");
  });
}

TEST(MainWindow, PeelButtonsAndTransferMedia) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Compares a button's pixels with the artwork drawn for the given name, so each check says
    // which picture the button shows.
    const auto shows = [&](int button, const char* picture) {
      return main.picture(button).bgra == DrawArtwork(picture).bgra;
    };
    main.click(id::kPeelRight);
    EXPECT_TRUE(main.checked(id::kPeelRight));
    EXPECT_TRUE(shows(id::kPeelRight, "#144"));
    // Only one peel corner can be on: picking the left one clears the right one and restores its
    // unselected picture.
    main.click(id::kPeelLeft);  // only one corner peels
    EXPECT_TRUE(main.checked(id::kPeelLeft));
    EXPECT_TRUE(shows(id::kPeelLeft, "#145"));
    EXPECT_FALSE(main.checked(id::kPeelRight));
    EXPECT_TRUE(shows(id::kPeelRight, "#142"));
    main.click(id::kPeelLeft);
    EXPECT_FALSE(main.checked(id::kPeelLeft));
    EXPECT_TRUE(shows(id::kPeelLeft, "#143"));

    // Left is picked first so the media change can be seen overriding it: Transfer F forces the
    // right corner on and the left one off.
    main.click(id::kPeelLeft);
    EXPECT_TRUE(main.choose(id::kMediaList, "Transfer F"));
    EXPECT_TRUE(main.checked(id::kPeelRight));
    EXPECT_FALSE(main.checked(id::kPeelLeft));
    EXPECT_EQ(install.app.state.peelingMedia, layout::PeelingMedia::TransferF);
    EXPECT_TRUE(main.choose(id::kMediaList, "Glossy"));
    EXPECT_FALSE(main.checked(id::kPeelRight));
    EXPECT_TRUE(shows(id::kPeelRight, "#142"));
    EXPECT_EQ(install.app.state.peelingMedia, layout::PeelingMedia::None);
    // Each of the two media choices showed the busy cursor once, and it is off again afterwards.
    EXPECT_FALSE(install.ui.busyCursor());
    EXPECT_EQ(install.ui.busyCursorShown(), 2);
  });
}

TEST(MainWindow, CopiesSpinnerStaysBetweenOneAndNinetyNine) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // Spinning down at 1 stays at 1; spinning up at 99 stays at 99.
    main.spinDown(id::kCopiesSpinner);
    EXPECT_EQ(main.text(id::kCopies), "1");
    main.spinUp(id::kCopiesSpinner);
    EXPECT_EQ(main.text(id::kCopies), "2");
    main.type(id::kCopies, "99");
    main.spinUp(id::kCopiesSpinner);
    EXPECT_EQ(main.text(id::kCopies), "99");
  });
}

TEST(MainWindow, FocusComesBackAfterAnotherWindowWasActive) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.setFocus(id::kXSize);
    // Deactivating clears the focus to 0, and activating restores the control that held it.
    main.deactivate();
    EXPECT_EQ(main.focus(), 0);
    main.activate();
    EXPECT_EQ(main.focus(), id::kXSize);
    main.setFocus(id::kMirror);
    // The remembered focus is restored only once, so a later activation leaves the current focus
    // alone.
    main.activate();  // nothing remembered any more: the focus stays
    EXPECT_EQ(main.focus(), id::kMirror);
  });
}

TEST(MainWindow, EnterLimitsTypedCopiesUnlessShiftIsHeld) {
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    // With 50 mm copies on A4, a typed 40 across is cut to the 3 that fit.
    main.setText(id::kXSize, "50");  // millimetres: three copies fit across A4, four down
    main.setText(id::kYSize, "50");
    main.type(id::kXCopies, "40");
    main.setFocus(id::kXCopies);
    main.pressEnter();
    EXPECT_EQ(main.text(id::kXCopies), "3");
    main.type(id::kYCopies, "40");
    // The third argument marks the Enter as pressed with Shift, which keeps the typed 40 uncut.
    ui::Event shifted = ui::MakeEvent(EventKind::Enter, id::kYCopies, 1);
    HandleMainCommand(install.app, main, shifted);
    EXPECT_EQ(main.text(id::kYCopies), "40");
  });
}

TEST(MainWindow, SwitchesThatLockOrFreeOtherControls) {
  struct Case {
    int box;
    std::vector<int> controls;
    bool enabledWhenTicked;
  };
  const Case cases[] = {
      {id::kAutoTile,
       {id::kXCopies, id::kYCopies, id::kXCopiesSpinner, id::kYCopiesSpinner},
       false},
      {id::kThresholdOn, {id::kAddWhiteSlider, id::kAddWhiteCaption}, true},
  };
  Installation install;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      // Two rounds so each switch is checked both ticked and unticked, whatever state it starts
      // in.
      for (int round = 0; round < 2; ++round) {
        main.click(c.box);
        const bool ticked = main.checked(c.box);
        for (int control : c.controls) {
          EXPECT_EQ(main.enabled(control), ticked == c.enabledWhenTicked) << c.box << " " << control;
        }
      }
    }
  });
}

TEST(MainWindow, PosteriseUnderlinesItsButtonWhileOnForTheMode) {
  Installation install;
  // Starts true so the check after the click fails if the dialog never ran.
  bool displayWhiteDuringDialog = true;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    main.setChecked(id::kDisplayWhite, true);
    const int refreshes = install.app.state.pictureRefreshes;
    install.ui.expectWindow([&](HeadlessWindow& dialog) {
      // Display White is cleared while the posterise dialog is open and ticked again once it
      // closes.
      displayWhiteDuringDialog = main.checked(id::kDisplayWhite);
      dialog.click(colour::posterise_dialog::kPosteriseOn);
      dialog.click(colour::posterise_dialog::kExit);
    });
    main.click(id::kPosteriseButton);
    EXPECT_FALSE(displayWhiteDuringDialog);
    EXPECT_TRUE(main.checked(id::kDisplayWhite));
    EXPECT_TRUE(main.font(id::kPosteriseButton).underline);
    EXPECT_EQ(install.app.state.pictureRefreshes, refreshes + 1);
    // With black mode stored, the second dialog exits without switching posterise on, and the
    // underline goes off.
    install.setShared("ACTIVE", "Colour Set", "on");  // black mode reads "on_K"
    install.ui.expectWindow(
        [](HeadlessWindow& dialog) { dialog.click(colour::posterise_dialog::kExit); });
    main.chooseMenu(id::kMenuPosterise);
    EXPECT_FALSE(main.font(id::kPosteriseButton).underline);
  });
}

TEST(MainWindow, MenuBarAndRecentLabels) {
  Installation install;
  const std::string forty = "/home/user/pictures/summer/holiday12.png";
  ASSERT_EQ(forty.size(), 40u);
  // Forty characters shorten to the first 3, "..." and the last 32: 3 + 3 + 32 = 38.
  EXPECT_EQ(RecentFileLabel(forty), "/ho...er/pictures/summer/holiday12.png");
  EXPECT_EQ(RecentFileLabel(forty).size(), 38u);
  EXPECT_EQ(RecentFileLabel(forty.substr(5)), forty.substr(5));  // 35 characters stay whole
  // Characters, not bytes: a name of 36 two-byte letters keeps whole letters.
  std::string wide;
  // 36 two-byte letters make 72 bytes; the label keeps 3 letters, "..." and the last 32 letters,
  // so counting is by letters, never splitting one.
  for (int i = 0; i < 36; ++i) wide += "\xC3\xA9";
  const std::string label = RecentFileLabel(wide);
  EXPECT_EQ(label, "\xC3\xA9\xC3\xA9\xC3\xA9..." + wide.substr(8));

  // Five recent slots, two of them filled: the File menu has its 5 fixed items plus 2 recent
  // entries, and each entry keeps the id of its slot (Recent1, Recent3), not its position.
  const auto menus = MainWindowMenus(install.app.texts, {forty, "", "/b.png", "", ""});
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0].caption, "&File");
  const auto& file = menus[0].items;
  ASSERT_EQ(file.size(), 7u);
  EXPECT_EQ(file[1].caption, "&Print\tCtrl+P");
  EXPECT_EQ(file[4].caption, "&Exit\tAlt+F4");
  EXPECT_EQ(file[5].id, id::kMenuRecent1);
  EXPECT_EQ(file[5].caption, RecentFileLabel(forty));
  EXPECT_EQ(file[6].id, id::kMenuRecent3);
  EXPECT_EQ(menus[3].items[0].id, id::kMenuHelp);
}

TEST(MainWindow, HelpOpensTheManualOrSaysWhereItIs) {
  struct Case {
    const char* what;
    bool installed, handler;
    const char* message;  // empty: the manual opens without a word
  };
  const Case cases[] = {
      {"installed", true, true, ""},
      {"not installed", false, true,
       "The user manual is not installed where the program looks for it:"},
      {"no viewer", true, false,
       "No program was found to show the user manual. You can open it in a web browser:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation install;
    // The manual is looked for under the program folder, and its path is what the messages end
    // with.
    const std::string manual = install.app.programFolder + "/manual/index.html";
    if (c.installed) {
      test::MakeFolder(install.app.programFolder + "/manual");
      test::WriteWholeFile(manual, "<!DOCTYPE html><title>Manual</title>");
    }
    // Decides whether the headless backend finds a program to open the document with.
    install.ui.documentHandlerExists = c.handler;
    WithMainWindow(install, [&](HeadlessWindow& main) { main.chooseMenu(id::kMenuHelp); });
    // In the "no viewer" case the manual is still recorded as opened, and the message follows.
    EXPECT_EQ(install.ui.openedDocuments(),
              c.installed ? std::vector<std::string>{manual} : std::vector<std::string>{});
    if (*c.message == '\0') {
      EXPECT_TRUE(install.ui.messages().empty());
    } else {
      ASSERT_EQ(install.ui.messages().size(), 1u);
      // The message is its sentence, a CR LF, then the full path of the manual.
      EXPECT_EQ(install.ui.messages()[0].text, std::string(c.message) + "\r\n" + manual);
    }
  }
}

TEST(MainWindow, AboutAndStatus) {
  Installation install;
  // Runs the window without WithMainWindow so the About driver can be nested and the status can be
  // set while the window is open.
  install.ui.expectWindow([&](HeadlessWindow& main) {
    install.ui.expectWindow([](HeadlessWindow& about) {
      EXPECT_EQ(about.title(), "About");
      EXPECT_EQ(about.text(about_id::kProduct), "Vellumark V3.0 Flare");
      about.click(about_id::kClose);
    });
    main.chooseMenu(id::kMenuAbout);
    SetStatus(install.app, kStatusSentToPrinter);
    EXPECT_EQ(main.text(id::kStatusLine), "<<<<<    Sent to Printer   >>>>>");
    main.closeBox();
  });
  RunMainWindow(install.app);
  // Called after RunMainWindow has returned, with no main window left to write to.
  SetStatus(install.app, kStatusPrinting);  // no main window: nothing to write, no crash

  // An empty printer list shows "No matching printer found"; otherwise each listed printer appears
  // under "Attached Printers".
  EXPECT_EQ(AboutText({}),
            ">>>>> Release 3.00 Flare <<<<<<\nProgram Version 3.1.0.65\n\nAttached Printers\n"
            "No matching printer found");
  EXPECT_EQ(AboutText({"ZAR R711(PS) Serial ABC123"}),
            ">>>>> Release 3.00 Flare <<<<<<\nProgram Version 3.1.0.65\n\nAttached Printers\n"
            "ZAR R711(PS) Serial ABC123");
}

}  // namespace
}  // namespace vm::app
