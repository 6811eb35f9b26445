// The main window's paper list: what it offers each printer class, and what choosing a paper
// does to the sheet, the tray list and the stored margins.
#include "app/paper_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "installation.h"
#include "settings/settings_keys.h"

namespace vm::app {
namespace {

using ui::HeadlessWindow;

// Paper names exactly as the list shows them; the letter entry carries an escaped double quote for
// inches.
constexpr const char* kA4bc = "A4BC 220*320mm";
constexpr const char* kLetter = "Letter 8.5*11\" 216*279mm";

// Each test gets a fresh Installation. model_ starts as V711IR and is written into the settings
// file only by storePapers, so a test that changes it must call storePapers afterwards.
class PaperCommandsTest : public ::testing::Test {
 protected:


  // Overwrites the whole shared settings file, with CRLF line ends, an [Install] section naming
  // model_ and a [Papers] section. The list reads this file when it is filled, so a call made
  // while a window is open takes effect at the next FillPaperList.
  void storePapers(const std::string& section) {
    const std::string path = settings::SharedSettingsFile(install_.app.settings);
    test::WriteWholeFile(path, "[Install]\r\nModel=" + model_ + "\r\n[Papers]\r\n" + section);
  }
  std::vector<std::string> margins() const { return install_.storedMargins(); }
  // Tests set all four sides to 2400 before choosing a paper, so any margins the choice writes
  // show up as a change.
  void setMargins(const std::string& value) {
    install_.storeMargins(std::vector<std::string>(4, value));
  }
  // Exact match against the list's items, in any position.
  static bool Lists(const HeadlessWindow& main, const std::string& paper) {
    const std::vector<std::string> items = main.items(id::kPaperList);
    return std::find(items.begin(), items.end(), paper) != items.end();
  }

  Installation install_;
  std::string model_ = "V711IR";
  // Margins in hundredths of a point: 1296 + 1296 takes the 25.92 points off the width below, and
  // 1296 + 1307 takes 26.03 off the height.
  const std::vector<std::string> standard_{"1296", "1296", "1296", "1307"};
};

// Both models list Tile. Banner and the fixed A3 appear only for the wide class, so the counts
// differ by exactly those two entries, 9 against 11.
TEST_F(PaperCommandsTest, WideSizesAreListedForTheWideClassOnly) {
  for (const char* model : {"V711IR", "ES9420WT"}) {
    const bool wide = std::string(model) == "ES9420WT";
    model_ = model;
    storePapers(
        "Number=2\r\nCustom1=Tile^300.00000^400.00000^0^0^0^0^0\r\n"
        "Custom2=Banner^ 700.00000^3000.00000^9^0^0^0^0\r\n");
    WithMainWindow(install_, [&](HeadlessWindow& main) {
      EXPECT_EQ(main.text(id::kPaperList), "A4") << model;
      EXPECT_TRUE(Lists(main, "Tile")) << model;
      EXPECT_EQ(Lists(main, "Banner"), wide) << model;
      EXPECT_EQ(Lists(main, "A3"), wide) << model;
      EXPECT_EQ(main.items(id::kPaperList).size(), wide ? 11u : 9u) << model;
    });
  }
}

// Custom1 has too few fields, Custom2 is empty, Custom3 is absent, Custom5 reuses a fixed name and
// Custom6 repeats Tile. Tile is listed only when Number reaches past the gap at Custom3. Otherwise
// the 8 fixed papers of this model stand alone.
TEST_F(PaperCommandsTest, DamagedStorageListsWhatIsReadableAndWritesNothing) {
  for (const char* count : {"Number=10000\r\n", "Number=-3\r\n", "Number=lots\r\n", ""}) {
    storePapers(std::string(count) +
                "Custom1=Short^300^400\r\nCustom2=\r\nCustom4=Tile^300^400^0^0^0^0^0\r\n"
                "Custom5=A4^300^400^0^0^0^0^0\r\nCustom6=Tile^500^600^0^0^0^0^0\r\n");
    const std::string path = settings::SharedSettingsFile(install_.app.settings);
    WithMainWindow(install_, [&](HeadlessWindow& main) {
      // Taken after the window has opened, so any write made by opening counts as already there;
      // the comparison covers only the refill and the choice.
      const std::string before = test::ReadWholeFile(path);
      FillPaperList(install_.app, main);
      const bool counted = std::string(count) == "Number=10000\r\n";
      // A custom "A4" would only ever give the fixed A4, and a second "Tile" the first one.
      EXPECT_EQ(main.items(id::kPaperList).size(), counted ? 9u : 8u) << count;
      EXPECT_EQ(Lists(main, "Tile"), counted) << count;
      EXPECT_EQ(main.text(id::kPaperList), "A4");
      main.choose(id::kPaperList, "A4");
      EXPECT_EQ(test::ReadWholeFile(path), before) << count;
    });
  }
}

// After the loop the last paper chosen is A4XL, 216 x 420 mm. That is 612.28 x 1190.55 points,
// kept as the rounded 612 x 1191.
TEST_F(PaperCommandsTest, PapersFedByHandLockTheTrayToMultiPurpose) {
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    ui::SelectItem(main, id::kTrayList, "Tray 1");
    for (const char* paper : {kA4bc, "A6 SEF", "A4XL 216x420mm"}) {
      ASSERT_TRUE(main.choose(id::kPaperList, paper));
      EXPECT_EQ(main.text(id::kTrayList), "MultiPurpose Tray") << paper;
      EXPECT_FALSE(main.enabled(id::kTrayList)) << paper;
    }
    EXPECT_EQ(install_.app.state.paperWidth, 612);
    EXPECT_EQ(install_.app.state.paperHeight, 1191);

    // A4's 210 x 297 mm is 595.28 x 841.89 points, rounded to 595 x 842, and the tray list is free
    // again.
    main.choose(id::kPaperList, "A4");
    EXPECT_TRUE(main.enabled(id::kTrayList));
    EXPECT_EQ(install_.app.state.paperWidth, 595);
    EXPECT_EQ(install_.app.state.paperHeight, 842);
    EXPECT_TRUE(main.choose(id::kTrayList, "Tray 1"));
  });
}

// Own's margin fields 20, 15, 16 and 17 are stored times 100. The width loses 15 + 16 = 31 and the
// height 20 + 17 = 37. Plain's 300.4 x 400.6 becomes 300 x 401. Thin's margins of 5 are below the
// standard and come out as 1296 on three sides and 1308 on the fourth.
TEST_F(PaperCommandsTest, ChoosingAPaperSetsItsMargins) {
  storePapers(
      "Number=3\r\nCustom1=Own^300.00000^400.00000^0^  20.00000^  15.00000^  16.00000^  "
      "17.00000\r\nCustom2=Plain^300.4^400.6^0^0^30^30^30\r\n"
      "Custom3=Thin^300^400^0^5^5^5^5\r\n");
  struct Case {
    const char* paper;
    std::vector<std::string> margins;
    double printableWidth, printableHeight;  // points
  };
  const Case cases[] = {
      {"A5 SEF", standard_, 420 - 25.92, 595 - 26.03},
      {"Own", {"2000", "1500", "1600", "1700"}, 300 - 31, 400 - 37},
      {"Plain", standard_, 300 - 25.92, 401 - 26.03},  // top 0: no margins of its own
      {"Thin", {"1296", "1296", "1296", "1308"}, 300 - 25.92, 400 - 26.04},  // raised
  };
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    for (const Case& c : cases) {
      // Reset before each case, so each case shows its own write rather than one left by the case
      // before.
      setMargins("2400");
      ASSERT_TRUE(main.choose(id::kPaperList, c.paper)) << c.paper;
      EXPECT_EQ(margins(), c.margins) << c.paper;
      EXPECT_NEAR(install_.app.state.printableWidth, c.printableWidth, 1e-9) << c.paper;
      EXPECT_NEAR(install_.app.state.printableHeight, c.printableHeight, 1e-9) << c.paper;
    }
  });
}

// With the i-Sheet chosen, Letter keeps the 2400 margins: 612 - 24 - 24 = 564 points wide. A
// custom size still writes its own margins, and plain Transfer F lets Letter take standard_.
TEST_F(PaperCommandsTest, TheTransferSheetKeepsItsMarginsButACustomSizeBringsItsOwn) {
  storePapers("Number=1\r\nCustom1=Own^300^400^0^20^15^16^17\r\n");
  // The English list has no such entry; a language file may name one so.
  install_.app.texts.slots[120] = "Transfer F i-Sheet (G)";
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    ASSERT_TRUE(main.choose(id::kMediaList, "Transfer F i-Sheet (G)"));
    setMargins("2400");
    main.choose(id::kPaperList, kLetter);
    EXPECT_EQ(margins(), std::vector<std::string>(4, "2400"));
    EXPECT_NEAR(install_.app.state.printableWidth, 612 - 48, 1e-9);

    main.choose(id::kPaperList, "Own");
    EXPECT_EQ(margins(), (std::vector<std::string>{"2000", "1500", "1600", "1700"}));

    ASSERT_TRUE(main.choose(id::kMediaList, "Transfer F"));  // not the i-Sheet
    main.choose(id::kPaperList, kLetter);
    EXPECT_EQ(margins(), standard_);
  });
}

// A refill keeps the chosen paper while it is still stored. With Number=0 Tile is gone, and the
// list falls back to A4.
TEST_F(PaperCommandsTest, RefillingKeepsTheChosenPaper) {
  storePapers("Number=1\r\nCustom1=Tile^300^400^0^0^0^0^0\r\n");
  WithMainWindow(install_, [&](HeadlessWindow& main) {
    main.choose(id::kPaperList, "Tile");
    FillPaperList(install_.app, main);
    EXPECT_EQ(main.text(id::kPaperList), "Tile");

    storePapers("Number=0\r\n");
    FillPaperList(install_.app, main);
    EXPECT_EQ(main.text(id::kPaperList), "A4");
  });
}

}  // namespace
}  // namespace vm::app
