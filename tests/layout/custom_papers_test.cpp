// Custom paper sizes: the entry text, the [Papers] storage with damaged counts and entries, and
// the dialog's limits in each unit.
#include "layout/custom_papers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "settings/settings_keys.h"
#include "support/german_locale.h"
#include "support/test_support.h"

namespace vm::layout {
namespace {

// Four margin fields of zero in the stored order top, left, right, bottom, each padded to ten
// characters with five decimals, as written for a sheet that has no margins of its own.
constexpr const char* kNoMargins = "^   0.00000^   0.00000^   0.00000^   0.00000";

TEST(CustomPaperEntry, WidthDecidesFlagAndPattern) {
  // CustomPaperPoints with 'I' multiplies by 72, so 8.5 by 11 inches becomes 612 by 792 points;
  // 612 is at or below the 612.28 threshold, so the class flag is "0".
  CustomPaper letter{"Sheet", CustomPaperPoints(8.5, 'I'), CustomPaperPoints(11, 'I'), false, {}};
  EXPECT_EQ(FormatCustomPaper(letter), std::string("Sheet^612.00000^792.00000^0") + kNoMargins);

  // The flag comes from the width alone: this sheet has wideClassOnly false yet, at 700 points, is
  // written with "9"; its size fields are padded to ten characters while the narrow sheet's above
  // take nine.
  CustomPaper wide{"Wide", 700, 1000.5, false, {12.96, 12.96, 14.5, 13.07}};
  EXPECT_EQ(FormatCustomPaper(wide),
            "Wide^ 700.00000^1000.50000^9^  12.96000^  12.96000^  14.50000^  13.07000");

  // The boundary sits between these two widths: 612.28 still gives "0" and 612.29 gives "9".
  EXPECT_EQ(ClassFlagFor(612.28), "0");
  EXPECT_EQ(ClassFlagFor(612.29), "9");
}

TEST(CustomPaperEntry, ParsesWhatItWrites) {
  const CustomPaper wide{"Wide one", 700.25, 1000.5, true, {20, 12.96, 14.5, 13.08}};
  // Round trip through the written text; wideClassOnly comes back true together with the "9" flag
  // that the 700.25-point width produces.
  const std::optional<CustomPaper> back = ParseCustomPaper(FormatCustomPaper(wide));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Wide one");
  EXPECT_DOUBLE_EQ(back->width, 700.25);
  EXPECT_DOUBLE_EQ(back->height, 1000.5);
  EXPECT_TRUE(back->wideClassOnly);
  EXPECT_DOUBLE_EQ(back->margins.top, 20);
  EXPECT_DOUBLE_EQ(back->margins.bottom, 13.08);

  // A margin with hundreds of digits is written in full, not cut.
  const CustomPaper odd{"Odd", 300, 400, false, {1e300, 0, 0, 0}};
  const std::optional<CustomPaper> oddBack = ParseCustomPaper(FormatCustomPaper(odd));
  ASSERT_TRUE(oddBack);
  EXPECT_DOUBLE_EQ(oddBack->margins.top, 1e300);
}

TEST(CustomPaperEntry, DamagedEntriesAreAbsent) {
  // An entry needs exactly eight '^'-separated fields (three, seven and nine are refused), a name
  // that is neither empty nor blank, and sizes that are positive numbers with a decimal point and
  // within range; 1e300 and 999999999 are both refused as too large.
  const char* damaged[] = {
      "",
      "Short^300^400",
      "Seven^300^400^0^0^0^0",
      "Nine^300^400^0^0^0^0^0^0",
      "^300^400^0^0^0^0^0",
      "  ^300^400^0^0^0^0^0",
      "Zero^0^400^0^0^0^0^0",
      "Negative^300^-400^0^0^0^0^0",
      "Letters^abc^400^0^0^0^0^0",
      "Comma^300,5^400^0^0^0^0^0",
      "Huge^300^1e300^0^0^0^0^0",
      "Vast^300^999999999^0^0^0^0^0",
  };
  for (const char* entry : damaged) EXPECT_FALSE(ParseCustomPaper(entry)) << entry;

  // Margins that are not numbers give a sheet without margins of its own.
  const std::optional<CustomPaper> paper = ParseCustomPaper("M^300^400^0^x^-3^^12.96");
  ASSERT_TRUE(paper);
  EXPECT_EQ(paper->margins.top, 0);
  EXPECT_EQ(paper->margins.left, 0);
  EXPECT_EQ(paper->margins.right, 0);
  EXPECT_DOUBLE_EQ(paper->margins.bottom, 12.96);
}

// Each test writes a shared settings file with the [Papers] section between [Active] and
// [Install], using CRLF line ends, so checks can also see that the neighbouring sections survive
// an update.
class CustomPaperStore : public ::testing::Test {
 protected:
  void writeFile(const std::string& papersSection) {
    test::WriteWholeFile(path(), "[Active]\r\nUnit=M\r\n[Papers]\r\n" + papersSection +
                                     "[Install]\r\nModel=V711IR\r\n");
  }
  std::string path() const { return dir_.file("Vellumarkf.ini"); }
  std::string file() const { return test::ReadWholeFile(path()); }
  // Reads one [Papers] key back through the settings layer rather than the raw file, so the test
  // sees what the program itself would read.
  std::string stored(const std::string& key) const {
    return settings::ReadSharedSetting(files_, settings::section::kPapers, key);
  }
  // Lists entries as "number:name" so each check covers both the key number an entry was found
  // under and its name.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const StoredCustomPaper& s : ReadCustomPapers(files_)) {
      out.push_back(std::to_string(s.number) + ":" + s.paper.name);
    }
    return out;
  }
  static std::string entry(const std::string& name) { return name + "^300^400^0^0^0^0^0"; }

  test::TempDir dir_;
  // The shared folder is the temporary directory itself, which is where path() puts the file that
  // the store reads and writes.
  settings::SettingsFiles files_{dir_.file("user"), dir_.path(), nullptr};
};

TEST_F(CustomPaperStore, ReadsOnlyReadableEntriesUpToTheCount) {
  struct Case {
    std::string section;
    std::vector<std::string> listed;
  };
  const std::string three = "Custom1=" + entry("One") + "\r\nCustom2=" + entry("Two") +
                            "\r\nCustom3=" + entry("Three") + "\r\n";
  const std::string holes = "Custom1=" + entry("One") + "\r\nCustom2=Broken^1^2\r\n" +
                            "Custom5=" + entry("Five") + "\r\nCustom07=" + entry("Padded") +
                            "\r\nCustom-3=" + entry("Minus") + "\r\ncustom9=" + entry("Lower") +
                            "\r\nCustom9=" + entry("Again") + "\r\nCustom10=\r\n";
  // Without a usable count (missing, negative or not a number) nothing is listed; a smaller count
  // stops there; a count of 10000 over the holes lists Custom1, Custom5 and the lower-case custom9
  // but skips the broken Custom2, the zero-padded Custom07, Custom-3 and the empty Custom10, and
  // the second Custom9 loses to the first; a count past the int range still lists all three.
  const Case cases[] = {
      {"", {}},
      {"Number=0\r\n", {}},
      {three, {}},  // no count
      {"Number=-3\r\n" + three, {}},
      {"Number=abc\r\n" + three, {}},
      {"Number=2\r\n" + three, {"1:One", "2:Two"}},
      {"Number=10000\r\n" + holes, {"1:One", "5:Five", "9:Lower"}},
      {"Number=99999999999999\r\n" + three, {"1:One", "2:Two", "3:Three"}},
  };
  for (const Case& c : cases) {
    writeFile(c.section);
    EXPECT_EQ(names(), c.listed) << c.section;
  }
}

TEST_F(CustomPaperStore, FindsTheFirstEntryOfAName) {
  writeFile("Number=3\r\nCustom1=Twin^300^400^0^0^0^0^0\r\nCustom2=Twin^500^600^0^0^0^0^0\r\n");
  // Both entries share the name; the first by number, 300 points wide, is the one found, and the
  // lookup is case-sensitive, so "twin" finds nothing.
  const std::optional<CustomPaper> twin = FindCustomPaper(files_, "Twin");
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->width, 300);
  EXPECT_FALSE(FindCustomPaper(files_, "twin"));
}

TEST_F(CustomPaperStore, AppendsUnderTheNextNumber) {
  const CustomPaper paper{"New", 300, 400, false, {}};
  // No file at all.
  EXPECT_EQ(AppendCustomPaper(files_, paper), 1);
  EXPECT_EQ(stored("Number"), "1");
  EXPECT_EQ(stored("Custom1"), FormatCustomPaper(paper));

  writeFile("Number=2\r\nCustom1=" + entry("One") + "\r\nCustom2=" + entry("Two") + "\r\n");
  // With Number=2 the new entry takes number 3 and the count is raised to match.
  EXPECT_EQ(AppendCustomPaper(files_, paper), 3);
  EXPECT_EQ(stored("Number"), "3");
  EXPECT_EQ(names(), (std::vector<std::string>{"1:One", "2:Two", "3:New"}));
}

// The desktop program runs under the user's locale; a decimal comma in the entry would make it
// unreadable, so the sheet would be saved and never offered.
TEST_F(CustomPaperStore, AGermanLocaleStoresDecimalPointsAndListsTheSheetAgain) {
  test::GermanLocale german;
  // The test needs the decimal-comma locale to be active; the assertion stops it with the locale's
  // name when that locale cannot be set.
  ASSERT_TRUE(test::GermanLocale::active()) << "locale " << test::kGermanLocale << " is missing";
  const CustomPaper letter{"Letter", 612, 792, false, {12.96, 14.5, 12.96, 13.08}};
  const CustomPaper wide{"Wide", 700.25, 1000.5, true, {}};
  ASSERT_EQ(AppendCustomPaper(files_, letter), 1);
  ASSERT_EQ(AppendCustomPaper(files_, wide), 2);
  // Both stored entries use decimal points and the same field layout as under the default locale,
  // so they parse back and are listed and found with their exact sizes and margins.
  EXPECT_EQ(stored("Custom1"),
            "Letter^612.00000^792.00000^0^  12.96000^  14.50000^  12.96000^  13.08000");
  EXPECT_EQ(stored("Custom2"), std::string("Wide^ 700.25000^1000.50000^9") + kNoMargins);

  EXPECT_EQ(names(), (std::vector<std::string>{"1:Letter", "2:Wide"}));
  const std::optional<CustomPaper> back = FindCustomPaper(files_, "Wide");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 700.25);
  EXPECT_EQ(back->height, 1000.5);
  EXPECT_EQ(FindCustomPaper(files_, "Letter")->margins.left, 14.5);
}

TEST_F(CustomPaperStore, AnUnusableCountNeverOverwritesAnEntry) {
  for (const char* count : {"", "Number=-3\r\n", "Number=abc\r\n"}) {
    writeFile(std::string(count) + "Custom1=" + entry("One") + "\r\nCustom2=" + entry("Two") +
              "\r\n");
    // Without a usable count the append does not start at Custom1: with Custom1 and Custom2
    // present the new entry becomes 3, "One" is kept and the count is written as 3.
    EXPECT_EQ(AppendCustomPaper(files_, {"New", 300, 400, false, {}}), 3) << count;
    EXPECT_EQ(stored("Custom1"), entry("One"));
    EXPECT_EQ(stored("Number"), "3");
  }
}

TEST_F(CustomPaperStore, DeleteMovesLaterEntriesUp) {
  writeFile("Number=4\r\nCustom1=" + entry("A") + "\r\nCustom2=" + entry("B") +
            "\r\nCustom3=" + entry("C") + "\r\nCustom4=" + entry("D") + "\r\n");
  // Deleting number 2 moves C to 2 and D to 3, lowers the count to 3 and leaves Custom4 as an
  // empty key rather than removing it.
  EXPECT_TRUE(DeleteCustomPaper(files_, 2));
  EXPECT_EQ(names(), (std::vector<std::string>{"1:A", "2:C", "3:D"}));
  EXPECT_EQ(stored("Number"), "3");
  EXPECT_EQ(stored("Custom3"), entry("D"));
  EXPECT_NE(file().find("Custom4=\r\n"), std::string::npos);  // the last key is emptied

  EXPECT_TRUE(DeleteCustomPaper(files_, 3));  // the last one
  EXPECT_EQ(names(), (std::vector<std::string>{"1:A", "2:C"}));
  EXPECT_EQ(stored("Number"), "2");
}

// The count of 10000 is only lowered to 9999; entries move up only where keys exist, and the
// full-file comparison shows that no keys from Custom4 on are added and the other sections are
// unchanged.
TEST_F(CustomPaperStore, DeleteWithALargeCountWritesOnlyWhatChanges) {
  writeFile("Number=10000\r\nCustom1=" + entry("A") + "\r\nCustom2=" + entry("B") +
            "\r\nCustom3=" + entry("C") + "\r\n");
  EXPECT_TRUE(DeleteCustomPaper(files_, 1));
  EXPECT_EQ(names(), (std::vector<std::string>{"1:B", "2:C"}));
  EXPECT_EQ(stored("Number"), "9999");
  EXPECT_EQ(file(), "[Active]\r\nUnit=M\r\n[Papers]\r\nNumber=9999\r\nCustom1=" + entry("B") +
                        "\r\nCustom2=" + entry("C") + "\r\nCustom3=\r\n" +
                        "[Install]\r\nModel=V711IR\r\n");
}

TEST_F(CustomPaperStore, DeleteOfNoEntryChangesNothing) {
  const std::string section =
      "Number=2\r\nCustom1=" + entry("A") + "\r\nCustom3=" + entry("C") + "\r\n";
  // 0 and -1 are below the first number, 2 is within the count but has no key, 3 has a key but is
  // past Number=2, and 10000 is past both; each returns false and leaves the file byte for byte as
  // it was.
  for (int number : {0, -1, 2, 3, 10000}) {
    writeFile(section);
    const std::string before = file();
    EXPECT_FALSE(DeleteCustomPaper(files_, number)) << number;
    EXPECT_EQ(file(), before) << number;
  }
}

TEST_F(CustomPaperStore, NamesThatWouldGiveAnotherSheetAreRefused) {
  writeFile("Number=1\r\nCustom1=" + entry("Poster") + "\r\n");
  struct Case {
    const char* name;
    CustomNameCheck check;
  };
  // Names are trimmed before checking, so "  Banner  " is usable and " Poster" is taken; the taken
  // check is case-sensitive, so "poster" is usable; '^' is refused as the stored field separator,
  // and names of fixed paper sizes are refused.
  const Case cases[] = {
      {"Banner", CustomNameCheck::Usable},      {"  Banner  ", CustomNameCheck::Usable},
      {"poster", CustomNameCheck::Usable},      {"", CustomNameCheck::Empty},
      {"   ", CustomNameCheck::Empty},          {"A^B", CustomNameCheck::BadCharacter},
      {"A4", CustomNameCheck::NamesFixedPaper}, {"Letter size", CustomNameCheck::NamesFixedPaper},
      {"Poster", CustomNameCheck::Taken},       {" Poster", CustomNameCheck::Taken},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckCustomPaperName(files_, c.name), c.check) << c.name;
}

TEST(CustomPaperLimits, TypedSizesAgainstTheLimits) {
  struct Case {
    double width, height;
    char unit;
    int printerKind;
    bool widthOk, heightOk;
  };
  // Sizes are converted to points before the check; for kind 0, 62.8 mm is under the 63 mm width
  // minimum and 126.9 mm under the 12.7 cm height minimum shown in the hints, 1321 mm passes the
  // 132.08 cm height maximum, and kind 2 refuses 1201 mm since its 47.25-inch limit is 1200.15 mm.
  const Case cases[] = {
      {216, 297, 'M', 0, false, true},   // 612.36 points is past 612.29
      {215.9, 297, 'M', 0, true, true},  // 612.08 points
      {8.5, 11, 'I', 0, true, true},     // exactly 612 points
      {21.59, 29.7, 'C', 0, true, true},
      {62.8, 126.9, 'M', 0, false, false},  // just below both minimums
      {100, 1321, 'M', 0, true, false},     // height past its maximum with a fine width
      {0, 0, 'M', 0, false, false},
      {-100, -200, 'M', 0, false, false},
      {NAN, INFINITY, 'M', 0, false, false},
      {216, 1200, 'M', 2, true, true},  // the second set is wider
      {329, 1201, 'M', 2, false, false},
  };
  for (const Case& c : cases) {
    const SizeCheck check =
        CheckCustomSize(CustomPaperPoints(c.width, c.unit), CustomPaperPoints(c.height, c.unit),
                        CustomPaperLimitsFor(c.printerKind).points);
    EXPECT_EQ(check.widthOk, c.widthOk) << c.width << c.unit << " kind " << c.printerKind;
    EXPECT_EQ(check.heightOk, c.heightOk) << c.height << c.unit << " kind " << c.printerKind;
  }
  // 216 mm at 2.835 points per millimetre is 612.36, and one centimetre is 28.35 points, ten times
  // the millimetre factor.
  EXPECT_NEAR(CustomPaperPoints(216, 'M'), 612.36, 1e-9);
  EXPECT_NEAR(CustomPaperPoints(1, 'C'), 28.35, 1e-12);
}

TEST(CustomPaperLimits, HintsFollowUnitAndPrinterKind) {
  // The hint strings are compared exactly, so their dots and the number of decimals for each unit
  // and printer kind are part of what is tested.
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(0), 'M').width, "(63...215.9)");
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(0), 'C').height, "(12.7..132.08)");
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(0), 'I').width, "(2.52...8.50)");
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(1), 'I').height, "(5.00...52.0)");
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(2), 'I').height, "(3.55...47.25)");
  EXPECT_EQ(HintsFor(CustomPaperLimitsFor(3), 'M').width, "(76.2...328.08)");
}

}  // namespace
}  // namespace vm::layout
