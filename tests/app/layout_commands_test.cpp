// The layout engine on the main window: sizes typed and fitted, copies typed, stepped and tiled,
// the placement buttons, the zoom spinner and what the print job is told.
#include "app/sheet_preview.h"
#include "app/size_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "app/swatches.h"
#include "image/image_library.h"
#include "installation.h"
#include "layout/margins_dialog.h"
#include "layout/page_layout.h"
#include "settings/settings_keys.h"
#include "support/picture_files.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

constexpr double kPrintableWidth = 569.08;  // A4 with the margins raised at start, points

class LayoutCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image::InitImageLibrary(); }

  // A grey picture of width x height pixels at 300 dots per inch.
  std::string Png(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {90, 90, 90, 255});
    const std::string path = install.root.file("picture.png");
    test::WriteWholeFile(path, test::PngBytes(width, height, rgba, test::PngDensity{11811, 11811}));
    return path;
  }

  // Loads a 300 x 200 pixel picture: 72 x 48 points, small enough to stay unturned.
  void LoadSmall(HeadlessWindow& main) {
    ASSERT_TRUE(main.drop({Png(300, 200)}, id::kPreview));
    ASSERT_TRUE(install.app.state.pictureLoaded);
    ASSERT_FALSE(main.checked(id::kRotate));
  }

  const AppState& state() const { return install.app.state; }

  Installation install;
};

TEST_F(LayoutCommands, FitToPageFillsThePrintableAreaAndPressedAgainGoesBack) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    EXPECT_NEAR(state().imageSizeX, 72, 1e-3);
    main.setText(id::kXCopies, "3");
    main.click(id::kFitToPage);
    EXPECT_NEAR(state().imageSizeX, kPrintableWidth, 1e-6);
    EXPECT_NEAR(state().imageSizeY, kPrintableWidth * 2 / 3, 1e-4);
    EXPECT_EQ(main.text(id::kXSize), "200.8");  // millimetres
    EXPECT_EQ(main.text(id::kXCopies), "1");
    EXPECT_EQ(main.text(id::kZoom), "790%");

    main.click(id::kFitToPage);
    EXPECT_NEAR(state().imageSizeX, 72, 1e-3);
    EXPECT_NEAR(state().imageSizeY, 48, 1e-3);
    EXPECT_EQ(main.text(id::kXSize), "25.4");
    EXPECT_EQ(main.text(id::kZoom), "100%");
    EXPECT_EQ(main.text(id::kDpi), "300.00");
  });
}

TEST_F(LayoutCommands, ATypedSizeKeepsTheProportionsAndWhatIsNotASizeIsUndone) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    main.type(id::kXSize, "127");  // millimetres: 360 points
    main.pressEnter();
    EXPECT_NEAR(state().imageSizeX, 360, 1e-4);
    EXPECT_NEAR(state().imageSizeY, 240, 1e-4);
    EXPECT_EQ(main.text(id::kYSize), "84.7");
    EXPECT_EQ(main.text(id::kZoom), "500%");
    EXPECT_EQ(main.text(id::kDpi), "60.00");

    // Confirmed, nothing or 0 is no size. Letters, signs and exponents cannot be typed; pasted
    // past the box they are undone at once, and a number too large for a double is none either.
    for (const char* bad : {"0", "", "-20", "1e999", "12x", "1.2.3", "2.55"}) {
      SCOPED_TRACE(bad);
      main.setText(id::kYSize, bad);
      HandleMainCommand(install.app, main, ui::MakeEvent(ui::EventKind::TextEdited, id::kYSize));
      main.pressEnter();
      EXPECT_NEAR(state().imageSizeY, 240, 1e-4);
      EXPECT_EQ(main.text(id::kXSize), "127.0");
      EXPECT_EQ(main.text(id::kYSize), "84.7");
    }
    main.setText(id::kYSize, std::string(400, '9'));
    HandleMainCommand(install.app, main, ui::MakeEvent(ui::EventKind::TextEdited, id::kYSize));
    main.pressEnter();
    EXPECT_NEAR(state().imageSizeY, 240, 1e-4);

    // Larger than the sheet: scaled down into the printable area.
    main.type(id::kXSize, "5000");
    main.pressEnter();
    EXPECT_NEAR(state().imageSizeX, kPrintableWidth, 1e-6);
    EXPECT_EQ(main.text(id::kXSize), "200.8");
  });
}

// The size boxes convert with 72 / 25.4 and 72 / 2.54, the inverse of their display, so a size
// typed as shown is that size; 28.35 points a centimetre would make 12.70 cm 360.045 points.
TEST_F(LayoutCommands, ATypedSizeIsTheSizeTheBoxesWouldShow) {
  struct Case {
    const char* unit;
    const char* typed;  // 360 points
    const char* otherShown;
  };
  const Case cases[] = {{"M", "127.0", "84.7"}, {"C", "12.70", "8.47"}, {"I", "5.000", "3.333"}};
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    for (const Case& c : cases) {
      install.setUser("Active", "Unit", c.unit);
      main.click(id::kFitToPage);  // rewrites the boxes in the new unit, away from 360 points
      ASSERT_TRUE(main.type(id::kXSize, c.typed));
      main.pressEnter();
      EXPECT_NEAR(state().imageSizeX, 360, 1e-3) << c.unit;
      EXPECT_NEAR(state().imageSizeY, 240, 1e-3) << c.unit;
      EXPECT_EQ(main.text(id::kYSize), c.otherShown) << c.unit;
    }
  });
}

// The boxes take digits and one point with the unit's decimals; a refused key leaves the text.
TEST_F(LayoutCommands, TheSizeBoxesTakeOnlyTheUnitsDigits) {
  struct Case {
    const char* unit;
    const char* typed;
    const char* shown;  // "" when the whole typing is refused
  };
  const Case cases[] = {
      {"M", "abc", ""},        {"M", "12a3", "123"},    {"M", "12.34", "12.3"},
      {"M", "1.2.3", "1.2"},   {"C", "12.345", "12.34"}, {"I", "1.23456", "1.234"},
      {"I", "-5", "5"},
  };
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.unit) + " " + c.typed);
      install.setUser("Active", "Unit", c.unit);
      main.click(id::kFitToPage);  // the boxes follow the unit when rewritten
      const std::string before = main.text(id::kXSize);
      EXPECT_EQ(main.type(id::kXSize, c.typed), *c.shown != '\0');
      EXPECT_EQ(main.text(id::kXSize), *c.shown ? c.shown : before);
    }
  });
}

// Typing 100 passes through 1 and 10: the copies follow once, when the number is confirmed by
// Enter, by the focus leaving or by a pause, and only the last number counts.
TEST_F(LayoutCommands, ATypedSizeIsLaidOutOnceWhenItStands) {
  const std::vector<std::pair<const char*, std::function<void(HeadlessWindow&)>>> confirms = {
      {"Enter", [](HeadlessWindow& main) { main.pressEnter(); }},
      {"focus leaving", [](HeadlessWindow& main) { main.click(id::kMirror); }},
      {"pause", [](HeadlessWindow& main) { EXPECT_TRUE(main.fireTimer(id::kSizeTimer)); }},
  };
  for (const auto& [name, confirm] : confirms) {
    SCOPED_TRACE(name);
    WithMainWindow(install, [&](HeadlessWindow& main) {
      LoadSmall(main);
      const int runs = state().layoutRuns;
      for (const char* keys : {"1", "10", "100"}) main.type(id::kXSize, keys);
      EXPECT_EQ(state().layoutRuns, runs);
      EXPECT_NEAR(state().imageSizeX, 72, 1e-3);
      EXPECT_EQ(main.text(id::kYSize), "16.9");  // the other box waits too
      confirm(main);
      EXPECT_NEAR(state().imageSizeX, 100 * 72 / 25.4, 1e-3);
      EXPECT_EQ(main.text(id::kYSize), "66.7");
      // Mirror lays out once more by itself; a size taken twice would show as a third run.
      EXPECT_EQ(state().layoutRuns, runs + (std::string(name) == "focus leaving" ? 2 : 1));
      EXPECT_FALSE(main.fireTimer(id::kSizeTimer));  // nothing is left waiting
    });
  }
}

// Turned, the size across the sheet is the picture's height, so the resolution is its height in
// pixels over that size: still 300, where its width over it would claim 450.
TEST_F(LayoutCommands, TheDpiStaysThePicturesResolutionWhenTurned) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    main.click(id::kRotate);
    ASSERT_TRUE(main.checked(id::kRotate));
    EXPECT_NEAR(state().imageSizeX, 48, 1e-3);
    EXPECT_EQ(main.text(id::kDpi), "300.00");
    main.type(id::kXSize, "25.4");  // 72 points across: 200 pixels an inch, 1.5 times the size
    main.pressEnter();
    EXPECT_EQ(main.text(id::kDpi), "200.00");
    EXPECT_EQ(main.text(id::kZoom), "150%");
  });
}

TEST_F(LayoutCommands, TypedCopiesAreHeldToWhatFitsAndPackedFromTheCorner) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    main.type(id::kXCopies, "3");
    main.pressEnter();
    main.type(id::kYCopies, "2");
    main.pressEnter();
    EXPECT_EQ(main.text(id::kTotalCopies), "6");
    EXPECT_EQ(state().copiesAcross, 3);
    EXPECT_EQ(state().copiesDown, 2);
    EXPECT_EQ(state().copySpacingX, 0);  // touching each other
    EXPECT_FALSE(main.enabled(id::kPlaceTopRight));
    // The first copy starts at the whole-point margins, give or take a preview pixel.
    EXPECT_NEAR(state().copyLeft, 12, 2);
    EXPECT_NEAR(state().copyTop, 12, 2);

    // 72-point copies: 569.08 / 72 = 7, and 7 x 86.175 - 14.175 = 589 is too wide: 6.
    main.type(id::kXCopies, "1000");
    main.pressEnter();
    EXPECT_EQ(main.text(id::kXCopies), "6");
    for (const char* few : {"0", ""}) {
      main.type(id::kXCopies, few);
      main.pressEnter();
      EXPECT_EQ(main.text(id::kXCopies), "1") << few;
    }
  });
}

TEST_F(LayoutCommands, TheCopiesSpinnersStopAtWhatFits) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    for (int i = 0; i < 10; ++i) main.spinUp(id::kXCopiesSpinner);
    EXPECT_EQ(main.text(id::kXCopies), "6");
    for (int i = 0; i < 10; ++i) main.spinDown(id::kXCopiesSpinner);
    EXPECT_EQ(main.text(id::kXCopies), "1");
  });
}

TEST_F(LayoutCommands, AutomaticTileFillsTheSheetAndLocksTheCopiesBoxes) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    main.click(id::kAutoTile);
    EXPECT_FALSE(main.enabled(id::kXCopies));
    EXPECT_FALSE(main.enabled(id::kYCopiesSpinner));
    // 72 x 48-point copies with 14.175-point gaps on 569 x 816 points, give or take the
    // preview's rounding: 6 across, 13 down.
    EXPECT_NEAR(state().copiesAcross, 6, 1);
    EXPECT_NEAR(state().copiesDown, 13, 1);
    EXPECT_EQ(main.text(id::kTotalCopies),
              std::to_string(state().copiesAcross * state().copiesDown));
    EXPECT_GT(state().copySpacingX, 14);  // the gap and a share of the leftover
    main.click(id::kAutoTile);
    EXPECT_TRUE(main.enabled(id::kXCopies));
  });
}

TEST_F(LayoutCommands, ASingleCopyGoesWhereThePlacementButtonSays) {
  struct Case {
    int button;
    double left;  // points, expected within a preview pixel or two
  };
  const double right = 595 - 12 - 72;  // against the right margin
  const double centre = (595 - 72) / 2.0;
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    for (const Case c : {Case{id::kPlaceTopLeft, 12}, Case{id::kPlaceTopCentre, centre},
                         Case{id::kPlaceTopRight, right}, Case{id::kPlaceCentre, centre}}) {
      main.click(c.button);
      EXPECT_NEAR(state().copyLeft, c.left, 3) << c.button;
      const double top = c.button == id::kPlaceCentre ? (842 - 48) / 2.0 : 12;
      EXPECT_NEAR(state().copyTop, top, 3) << c.button;
    }
  });
}

TEST_F(LayoutCommands, TheZoomSpinnerSpeedsUpWhileClickedQuickly) {
  double now = 100;
  install.app.clockSeconds = [&] { return now; };
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    // Steps of 1, then 2, 4, 4 while the clicks come within 0.35 seconds.
    const std::vector<double> widths = {73, 75, 79, 83};
    for (double width : widths) {
      main.spinUp(id::kZoomSpinner);
      EXPECT_DOUBLE_EQ(state().imageSizeX, width);
      now += 0.2;
    }
    // Each step rounds the height anew: 49, 50, 53, 56.
    EXPECT_DOUBLE_EQ(state().imageSizeY, 56);
    EXPECT_EQ(main.text(id::kZoom), "115%");  // 83 / 72
    now += 1;  // a pause: back to single points
    main.spinDown(id::kZoomSpinner);
    EXPECT_DOUBLE_EQ(state().imageSizeX, 82);
  });
}

TEST_F(LayoutCommands, TheZoomSpinnerRoundsAHalfPointToEven) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    ASSERT_TRUE(main.drop({Png(300, 150)}, id::kPreview));  // 72 x 36 points
    ASSERT_FALSE(main.checked(id::kRotate));
    main.spinUp(id::kZoomSpinner);
    EXPECT_DOUBLE_EQ(state().imageSizeX, 73);
    EXPECT_DOUBLE_EQ(state().imageSizeY, 36);  // 73 x 36 / 72 = 36.5
  });
}

// A stored unit that is none of "M", "C" or "I" counts as millimetres for the spinner as for
// every other length: the boxes follow the new size and no message interrupts.
TEST_F(LayoutCommands, TheZoomSpinnerShowsAnUnknownUnitAsMillimetres) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    const size_t messagesBefore = install.ui.messages().size();
    install.setUser("Active", "Unit", "m");
    main.spinUp(id::kZoomSpinner);
    EXPECT_DOUBLE_EQ(state().imageSizeX, 73);
    EXPECT_EQ(main.text(id::kXSize), "25.8");
    EXPECT_EQ(main.text(id::kYSize), "17.3");  // 49 points
    EXPECT_EQ(install.ui.messages().size(), messagesBefore);
  });
}

TEST_F(LayoutCommands, PeelMarkersShowInTheCornersForTheTransferSheets) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    main.click(id::kPlaceCentre);
    const ui::PixelBuffer plain = main.picture(id::kPreview);
    ASSERT_TRUE(main.choose(id::kMediaList, "Transfer F"));
    ASSERT_TRUE(main.checked(id::kPeelRight));
    const ui::PixelBuffer marked = main.picture(id::kPreview);
    // Transfer F with the right-hand button: markers top right and bottom left.
    const int page = plain.width;
    const int inset = page * 60 / 595;  // most of the 1-inch square inside the margins
    const int pageHeight = page * 842 / 595;
    auto differs = [&](int x, int y) {
      return !(ui::PixelAt(plain, x, y) == ui::PixelAt(marked, x, y));
    };
    auto cornerDiffers = [&](int x0, int y0) {
      for (int y = y0; y < y0 + inset; ++y) {
        for (int x = x0; x < x0 + inset; ++x) {
          if (differs(x, y)) return true;
        }
      }
      return false;
    };
    const int near = page * 14 / 595, far = page - near - inset;
    const int bottom = pageHeight - near - inset;
    EXPECT_TRUE(cornerDiffers(far, near));
    EXPECT_TRUE(cornerDiffers(near, bottom));
    EXPECT_FALSE(cornerDiffers(near, near));
    EXPECT_FALSE(cornerDiffers(far, bottom));

    main.click(id::kPeelRight);  // both off: no markers
    const ui::PixelBuffer none = main.picture(id::kPreview);
    EXPECT_EQ(none.bgra, plain.bgra);
  });
}

// A paper narrower than A proportion leaves grey to the right of the sheet; the sheet's
// checkerboard is still square to its own corner, not sheared into stripes.
TEST_F(LayoutCommands, TheCheckerboardStaysSquareOnANarrowPaper) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    ASSERT_TRUE(main.choose(id::kPaperList, "Mug 90*245mm"));
    const ui::PixelBuffer& preview = main.picture(id::kPreview);
    const layout::PreviewPage page = layout::PreviewPageFor(
        preview.width, preview.height, state().paperWidth, state().paperHeight);
    ASSERT_LT(page.width, preview.width - 100);  // far from A proportion
    const ui::PixelBuffer checkers = MakeBackground(kCheckerboardIndex, page.width, page.height);

    // The top quarter holds no copy: only the checkerboard and the dots of the printable edge.
    constexpr ui::Rgb kEdgeDots{160, 160, 160};
    int wrong = 0;
    for (int y = 0; y < page.height / 4; ++y) {
      for (int x = 0; x < page.width; ++x) {
        const ui::Rgb shown = ui::PixelAt(preview, x, y);
        if (!(shown == ui::PixelAt(checkers, x, y)) && !(shown == kEdgeDots)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ui::PixelAt(preview, page.width, 0), (ui::Rgb{128, 128, 128}));
  });
}

// After the margins, the paper or the media change, a single copy that sticks out of the new
// printable area is fitted to it; two copies keep their size and count (only the media's own fit
// check shrinks them, without touching the count).
TEST_F(LayoutCommands, ASingleCopyIsFittedWhenThePrintableAreaShrinks) {
  constexpr double kTyped = 190 * 72 / 25.4;      // the copy's width before, points
  constexpr double k30mm = 85.038;  // 30 mm margins all round, as the margins dialog stores them
  constexpr double kA4Within30mm = 595 - 2 * k30mm;
  constexpr double kA5Within = 420 - 2 * 12.96;   // "A5 SEF" with the standard margins
  const auto marginsDialog = [&](HeadlessWindow& main) {
    namespace dlg = layout::margins_dialog;
    install.ui.expectWindow([](HeadlessWindow& dialog) {
      for (int box : {dlg::kTop, dlg::kLeft, dlg::kRight, dlg::kBottom}) dialog.type(box, "30");
      dialog.click(dlg::kOk);
    });
    ASSERT_TRUE(main.chooseMenu(id::kMenuPrintMargins));
  };
  const auto smallerPaper = [](HeadlessWindow& main) {
    ASSERT_TRUE(main.choose(id::kPaperList, "A5 SEF"));
  };
  const auto media = [&](HeadlessWindow& main) {
    install.storeMargins({"8503.8", "8503.8", "8503.8", "8503.8"});
    ASSERT_TRUE(main.choose(id::kMediaList, "Glossy"));
  };
  struct Case {
    const char* name;
    std::function<void(HeadlessWindow&)> change;
    const char* across;  // copies typed before the change
    double width;        // of the copy afterwards, points
  };
  const Case cases[] = {
      {"margins, one copy", marginsDialog, "1", kA4Within30mm},
      {"margins, two copies", marginsDialog, "2", kTyped},
      {"paper, one copy", smallerPaper, "1", kA5Within},
      {"paper, two copies", smallerPaper, "2", kTyped},
      {"media, one copy", media, "1", kA4Within30mm},
      {"media, two copies", media, "2", kA4Within30mm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install.storeMargins({"1296", "1296", "1296", "1307"});
    WithMainWindow(install, [&](HeadlessWindow& main) {
      LoadSmall(main);
      main.type(id::kXSize, "190");
      main.pressEnter();
      ASSERT_NEAR(state().imageSizeX, kTyped, 1e-3);
      main.type(id::kXCopies, c.across);
      c.change(main);
      EXPECT_NEAR(state().imageSizeX, c.width, 1e-3);
      EXPECT_NEAR(state().imageSizeY, c.width * 2 / 3, 1e-3);
      EXPECT_EQ(main.text(id::kXCopies), c.across);
      EXPECT_EQ(main.text(id::kYCopies), "1");
    });
  }
}

// A fit cut to the width can leave the copy a rounding hair wider than the area (515.9 points
// scaled to 300 is 300.00000000000006); a second "Fit to Page" on that would toggle back to the
// picture's own 72 x 48 points.
TEST_F(LayoutCommands, AFittedCopyStaysFittedThoughARoundingHairOver) {
  WithMainWindow(install, [&](HeadlessWindow& main) {
    LoadSmall(main);
    AppState& s = install.app.state;
    s.imageSizeX = 515.9;
    s.imageSizeY = 515.9 * 2 / 3;
    s.printableWidth = 300;
    s.printableHeight = 340;
    KeepSingleCopyOnSheet(install.app, main);
    EXPECT_NEAR(s.imageSizeX, 300, 1e-9);
    EXPECT_NEAR(s.imageSizeY, 200, 1e-9);
    EXPECT_EQ(main.text(id::kXSize), "105.8");

    KeepSingleCopyOnSheet(install.app, main);  // fitted already: nothing more to do
    EXPECT_NEAR(s.imageSizeX, 300, 1e-9);
  });
}

}  // namespace
}  // namespace vm::app
