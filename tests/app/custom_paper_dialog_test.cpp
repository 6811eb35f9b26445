// The custom paper dialog: hints in the user's unit, the refusal of sizes and names out of their
// range, saving with the margins measured for the sheet, and deleting.
#include "app/page_dialog_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "app/paper_commands.h"
#include "installation.h"
#include "layout/custom_paper_dialog.h"
#include "layout/margins_dialog.h"
#include "settings/settings_keys.h"

namespace vm::app {
namespace {

using namespace layout::custom_paper_dialog;
using layout::kRefusedField;
using ui::HeadlessWindow;

// Four zero margins, each preceded by ^ and written padded with five decimals. A sheet saved
// without measuring ends with this.
constexpr const char* kNoMargins = "^   0.00000^   0.00000^   0.00000^   0.00000";

class CustomPaperDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog from the main window's menu; `drive` acts in it, then it is left by "Exit".
  void WithDialog(const std::function<void(HeadlessWindow& main, HeadlessWindow& dialog)>& drive,
                  const std::function<void(HeadlessWindow& main)>& before = nullptr) {
    // The dialog's driver is queued before the menu item is chosen, because choosing it opens the
    // dialog. pendingDrivers being 0 afterwards shows the dialog opened and used the driver.
    WithMainWindow(install_, [&](HeadlessWindow& main) {
      if (before) before(main);
      install_.ui.expectWindow([&](HeadlessWindow& dialog) {
        drive(main, dialog);
        // Exit is clicked after drive has run, so every use of WithDialog ends by leaving the
        // dialog.
        dialog.click(kExit);
      });
      ASSERT_TRUE(main.chooseMenu(id::kMenuCustomPaper));
      EXPECT_EQ(install_.ui.pendingDrivers(), 0u);
    });
  }
  static void Enter(HeadlessWindow& dialog, const std::string& width, const std::string& height,
                    const std::string& name) {
    dialog.type(kWidth, width);
    dialog.type(kHeight, height);
    dialog.type(kName, name);
  }
  void storePapers(const std::string& section) {
    // The whole shared settings file is replaced by a [Papers] section holding only the given
    // lines.
    test::WriteWholeFile(settings::SharedSettingsFile(install_.app.settings),
                         "[Papers]\r\n" + section);
  }
  std::string papers(const std::string& key) const {
    return install_.shared(settings::section::kPapers, key);
  }
  void setUnit(const char* unit) {
    install_.setUser(settings::section::kActive, settings::key::kUnit, unit);
  }
  std::vector<std::string> margins() const { return install_.storedMargins(); }
  void setMargins(const std::vector<std::string>& values) { install_.storeMargins(values); }

  Installation install_;
};

TEST_F(CustomPaperDialogTest, HintsAndUnitFollowTheStoredUnitAndPrinterKind) {
  struct Case {
    const char* unit;
    int printerKind;
    const char *unitLabel, *widthHint, *heightHint;
  };
  // An unknown unit such as "x" falls back to mm. Printer kind 2 gives other ranges for the same
  // unit.
  const Case cases[] = {
      {"M", 0, "mm", "(63...215.9)", "(127..1320.8)"},
      {"C", 0, "cm", "(6.3...21.59)", "(12.7..132.08)"},
      {"I", 0, "Inch", "(2.52...8.50)", "(5.00...52.0)"},
      {"x", 0, "mm", "(63...215.9)", "(127..1320.8)"},
      {"I", 2, "Inch", "(3.00...12.91)", "(3.55...47.25)"},
  };
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      setUnit(c.unit);
      // The printer kind is set on the state before each opening, and the hints follow the value
      // in place when the dialog opens.
      install_.app.state.printerKind = c.printerKind;
      install_.ui.expectWindow([&](HeadlessWindow& dialog) {
        EXPECT_EQ(dialog.title(), "Custom Paper Size");
        EXPECT_EQ(dialog.text(kWidthUnit), c.unitLabel) << c.unit;
        EXPECT_EQ(dialog.text(kHeightUnit), c.unitLabel) << c.unit;
        EXPECT_EQ(dialog.text(kWidthHint), c.widthHint) << c.unit;
        EXPECT_EQ(dialog.text(kHeightHint), c.heightHint) << c.unit;
        dialog.click(kExit);
      });
      // The dialog is opened by a direct call rather than through the menu, once per case within
      // one main window.
      RunCustomPaperDialog(install_.app, main);
    }
  });
}

TEST_F(CustomPaperDialogTest, SavedSizeIsStoredAndOffered) {
  WithDialog(
      [&](HeadlessWindow& main, HeadlessWindow& dialog) {
        // In inches, 8.5 × 72 = 612 and 11 × 72 = 792 points. The blanks around the name are
        // trimmed before storing.
        Enter(dialog, "8.5", "11", "  Sheet  ");
        dialog.click(kSave);
        EXPECT_EQ(papers("Number"), "1");
        // The record holds name, width and height in points, a 0, then the four margins.
        EXPECT_EQ(papers("Custom1"), std::string("Sheet^612.00000^792.00000^0") + kNoMargins);
        EXPECT_EQ(dialog.items(kList), std::vector<std::string>{"Sheet"});
        const std::vector<std::string> listed = main.items(id::kPaperList);
        // The new size appears once in the main window's paper list.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "Sheet"), 1);
        // Saving a size leaves the main window's selection on A4.
        EXPECT_EQ(main.text(id::kPaperList), "A4");
      },
      [&](HeadlessWindow&) { setUnit("I"); });

  WithDialog(
      [&](HeadlessWindow&, HeadlessWindow& dialog) {
        EXPECT_EQ(dialog.items(kList), std::vector<std::string>{"Sheet"});
        // In millimetres, 215.9 × 2.835 = 612.0765 and 1320 × 2.835 = 3742.2, matching the stored
        // text.
        Enter(dialog, "215.9", "1320", "Long");
        dialog.click(kSave);
        // Number counts the saved sizes, and each new size is stored under Custom followed by the
        // new count.
        EXPECT_EQ(papers("Number"), "2");
        EXPECT_EQ(papers("Custom2"), std::string("Long^612.07650^3742.20000^0") + kNoMargins);
        EXPECT_EQ(dialog.items(kList), (std::vector<std::string>{"Sheet", "Long"}));
      },
      [&](HeadlessWindow&) { setUnit("M"); });
}

TEST_F(CustomPaperDialogTest, RefusedFieldsAreMarkedOrExplainedAndNothingIsStored) {
  // A stored Poster lets the " Poster " case collide with an existing name.
  storePapers("Number=1\r\nCustom1=Poster^300^400^0^0^0^0^0\r\n");
  // Words of the message that says why, or nullptr when the refusal mark says it alone.
  const char* kNotNumbers = "plain numbers";
  const char* kNoName = "type a name";
  const char* kInList = "in the paper list already";
  const char* kUnusable = "must not contain the character ^";
  struct Case {
    const char *width, *height, *name;
    bool widthRefused, heightRefused;
    const char* message;
  };
  // Refused sizes are marked in their fields. A message appears only for sizes that are not
  // numbers, or for a problem with the name.
  const Case cases[] = {
      {"216", "297", "Wide", true, false, nullptr},   // 612.36 points, past 612.29
      {"100", "2000", "Tall", false, true, nullptr},  // a fine width does not let the height pass
      {"100", "126.9", "Short", false, true, nullptr},
      {"0", "0", "Zero", true, true, nullptr},
      {"-100", "-200", "Negative", true, true, nullptr},
      // Read up to the comma, "215,9" would store a sheet 215 mm wide.
      {"215,9", "abc", "Typo", true, true, kNotNumbers},
      {"", "", "Blank", true, true, kNotNumbers},
      {"----", "200", "Mark", true, false, kNotNumbers},
      // A name is checked once the sizes pass, and stays as typed to be corrected.
      {"100", "200", "", false, false, kNoName},
      {"100", "200", "A4", false, false, kInList},
      {"100", "200", "Letter size", false, false, kInList},  // would be read as Letter
      {"100", "200", " Poster ", false, false, kInList},
      {"100", "200", "Up^Down", false, false, kUnusable},
      {"100", "200", "----", false, false, kUnusable},
  };
  const std::string before =
      test::ReadWholeFile(settings::SharedSettingsFile(install_.app.settings));
  WithDialog([&](HeadlessWindow&, HeadlessWindow& dialog) {
    for (const Case& c : cases) {
      Enter(dialog, c.width, c.height, c.name);
      // Messages are counted before the click, so each case checks only what it added.
      const size_t messagesBefore = install_.ui.messages().size();
      dialog.click(kSave);
      const auto shown = [&](int field, const char* typed, bool refused) {
        // A refused field shows kRefusedField in place of the typed text, while an accepted one
        // keeps what was typed.
        return dialog.text(field) == (refused ? std::string(kRefusedField) : std::string(typed));
      };
      EXPECT_TRUE(shown(kWidth, c.width, c.widthRefused)) << c.width << " " << c.name;
      EXPECT_TRUE(shown(kHeight, c.height, c.heightRefused)) << c.height << " " << c.name;
      // The name is never replaced by the mark.
      EXPECT_EQ(dialog.text(kName), c.name);
      // Number staying at 1 shows that no case stored a size.
      EXPECT_EQ(papers("Number"), "1") << c.name;
      const auto& messages = install_.ui.messages();
      ASSERT_EQ(messages.size(), messagesBefore + (c.message ? 1 : 0)) << c.name;
      if (c.message) {
        EXPECT_NE(messages.back().text.find(c.message), std::string::npos) << messages.back().text;
        EXPECT_EQ(messages.back().caption, "Vellumark");
        EXPECT_EQ(messages.back().icon, ui::MessageIcon::Warning);
      }
    }
  });
  EXPECT_EQ(papers("Custom2"), "");
}

TEST_F(CustomPaperDialogTest, PrintMarginsMeasuresTheNewSheetAndPutsEverythingBack) {
  struct Seen {
    int paperWidth = 0, paperHeight = 0;
    std::vector<std::string> margins;
  };
  std::vector<Seen> seen;
  // The margins dialog over the new sheet: what it measured, then the user's margins confirmed.
  const auto measure = [&](HeadlessWindow& marginsDialog) {
    seen.push_back({install_.app.state.paperWidth, install_.app.state.paperHeight,
                    margins()});
    marginsDialog.type(layout::margins_dialog::kTop, "7.1");
    marginsDialog.type(layout::margins_dialog::kLeft, "5");
    marginsDialog.type(layout::margins_dialog::kRight, "5.3");
    marginsDialog.type(layout::margins_dialog::kBottom, "5.6");
    marginsDialog.click(layout::margins_dialog::kOk);
  };
  // The user's own margins are stored before the dialog opens, so their return can be checked.
  const std::vector<std::string> own = {"1800", "1800", "1800", "1800"};
  WithDialog(
      [&](HeadlessWindow&, HeadlessWindow& dialog) {
        // A 2000 mm width is refused before any margins dialog opens, and none is queued yet.
        Enter(dialog, "2000", "300", "Never");
        dialog.click(kPrintMargins);
        EXPECT_TRUE(seen.empty()) << "a refused size measures nothing";
        EXPECT_EQ(dialog.text(kWidth), kRefusedField);

        Enter(dialog, "100", "200", "Measured");
        // The margins dialog driver is queued only for the accepted size.
        install_.ui.expectWindow(measure);
        dialog.click(kPrintMargins);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].paperWidth, 284);  // 283.5 points, ties to even
        // 200 × 2.835 = 567 points.
        EXPECT_EQ(seen[0].paperHeight, 567);
        // While measuring, the margins are the minimum defaults, not the user's own 1800.
        EXPECT_EQ(seen[0].margins, (std::vector<std::string>{"1296", "1296", "1296", "1307"}));
        // After the margins dialog closes, the own margins, Letter at 612 × 792 and the printable
        // width 612 − 36 are all back.
        EXPECT_EQ(margins(), own);
        EXPECT_EQ(install_.app.state.paperWidth, 612);
        EXPECT_EQ(install_.app.state.paperHeight, 792);
        EXPECT_NEAR(install_.app.state.printableWidth, 612 - 36, 1e-9);

        dialog.click(kSave);  // with the 7.1, 5, 5.3 and 5.6 mm confirmed, in points
        // The confirmed margins are stored in points in top, left, right, bottom order, with 5 mm
        // giving 14.17300.
        EXPECT_EQ(papers("Custom1"),
                  "Measured^283.50000^567.00000^0^  20.12566^  14.17300^  15.02338^  15.87376");
        // Another sheet saved without measuring gets no margins of its own.
        Enter(dialog, "150", "200", "Unmeasured");
        dialog.click(kSave);
        // 150 × 2.835 = 425.25.
        EXPECT_EQ(papers("Custom2"), std::string("Unmeasured^425.25000^567.00000^0") + kNoMargins);
      },
      [&](HeadlessWindow& main) {
        // Letter and margins of 1800 (18 points a side) make the printable width 612 − 36.
        main.choose(id::kPaperList, "Letter 8.5*11\" 216*279mm");
        setMargins(own);
        install_.app.state.printableWidth = 612 - 36;
      });
}

TEST_F(CustomPaperDialogTest, DeleteMovesLaterSizesUpAndRefillsBothLists) {
  storePapers(
      "Number=3\r\nCustom1=Alpha^300^400^0^0^0^0^0\r\nCustom2=Beta^320^420^0^20^20^20^20\r\n"
      "Custom3=Gamma^340^440^0^0^0^0^0\r\n");
  WithDialog(
      [&](HeadlessWindow& main, HeadlessWindow& dialog) {
        // Delete with no selection changes nothing.
        dialog.click(kDelete);  // nothing selected
        EXPECT_EQ(papers("Number"), "3");

        ASSERT_TRUE(dialog.choose(kList, "Beta"));
        dialog.click(kDelete);
        EXPECT_EQ(papers("Number"), "2");
        EXPECT_EQ(papers("Custom1"), "Alpha^300^400^0^0^0^0^0");
        // Later sizes move up one number, so Gamma goes from Custom3 to Custom2 and Custom3 is
        // removed.
        EXPECT_EQ(papers("Custom2"), "Gamma^340^440^0^0^0^0^0");
        EXPECT_EQ(papers("Custom3"), "");
        EXPECT_EQ(dialog.items(kList), (std::vector<std::string>{"Alpha", "Gamma"}));
        const std::vector<std::string> listed = main.items(id::kPaperList);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "Beta"), 0);
        // The deleted size was the sheet in use: the main window is back on A4.
        EXPECT_EQ(main.text(id::kPaperList), "A4");
        // A4 is 595 × 842 points.
        EXPECT_EQ(install_.app.state.paperWidth, 595);
        EXPECT_EQ(install_.app.state.paperHeight, 842);
      },
      [&](HeadlessWindow& main) {
        // Choosing Beta in the main list makes it the sheet in use, with width 320 taken from its
        // record.
        ASSERT_TRUE(main.choose(id::kPaperList, "Beta"));
        EXPECT_EQ(install_.app.state.paperWidth, 320);
      });
}

}  // namespace
}  // namespace vm::app
