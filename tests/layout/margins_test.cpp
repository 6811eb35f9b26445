// The stored margins: their minimum at start, their text in hundredths of a point, the bottom
// margin after a media choice, and the printable area from a sheet or a driver's paper form.
#include "layout/margins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "settings/settings_files.h"
#include "support/german_locale.h"
#include "support/test_support.h"

namespace vm::layout {
namespace {

// Margins are kept in the user settings' Active section as text in hundredths of a point; the
// fixture makes both folders before building the settings files from them.
class StoredMargins : public ::testing::Test {
 protected:
  StoredMargins() {
    test::MakeFolder(root_.file("user"));
    test::MakeFolder(root_.file("shared"));
    files_ = {root_.file("user"), root_.file("shared"), nullptr};
  }
  std::string get(const char* key) const {
    return settings::ReadUserSetting(files_, "Active", key);
  }
  void set(const char* key, const char* value) {
    settings::WriteUserSetting(files_, "Active", key, value);
  }
  void setAll(const char* top, const char* left, const char* right, const char* bottom) {
    set("Top Margin", top);
    set("Left Margin", left);
    set("Right Margin", right);
    set("Bottom Margin", bottom);
  }

  test::TempDir root_;
  settings::SettingsFiles files_;
};

TEST_F(StoredMargins, StartRaisesEachMarginBelowItsMinimumAndStoresTheStandardValue) {
  struct Case {
    const char *top, *left, *right, *bottom;  // stored
    const char *topAfter, *leftAfter, *rightAfter, *bottomAfter;
    Margins used;
  };
  // Top, left and right are raised to 12.96 points and stored as "1296"; the bottom's standard
  // text is "1307" although 13.08 is used, so a stored 1307 is still below the minimum and is
  // written again on each start. Values at or above the minimum, like "1297" and "2834.6", stay;
  // unreadable, negative, empty and 1295.99 are replaced.
  const Case cases[] = {
      {"0", "0", "0", "0", "1296", "1296", "1296", "1307", {12.96, 12.96, 12.96, 13.08}},
      // The standard bottom margin is itself below the minimum: stored again, 13.08 used.
      {"1296",
       "1296",
       "1296",
       "1307",
       "1296",
       "1296",
       "1296",
       "1307",
       {12.96, 12.96, 12.96, 13.08}},
      {"2000", "1297", "abc", "1308", "2000", "1297", "1296", "1308", {20, 12.97, 12.96, 13.08}},
      {"-500",
       "1295.99",
       "2834.6",
       "",
       "1296",
       "1296",
       "2834.6",
       "1307",
       {12.96, 12.96, 28.346, 13.08}},
  };
  for (const Case& c : cases) {
    setAll(c.top, c.left, c.right, c.bottom);
    const Margins used = ApplyMarginMinimum(files_);
    EXPECT_EQ(get("Top Margin"), c.topAfter) << c.top;
    EXPECT_EQ(get("Left Margin"), c.leftAfter) << c.left;
    EXPECT_EQ(get("Right Margin"), c.rightAfter) << c.right;
    EXPECT_EQ(get("Bottom Margin"), c.bottomAfter) << c.bottom;
    EXPECT_DOUBLE_EQ(used.top, c.used.top) << c.top;
    EXPECT_DOUBLE_EQ(used.left, c.used.left) << c.left;
    EXPECT_DOUBLE_EQ(used.right, c.used.right) << c.right;
    EXPECT_DOUBLE_EQ(used.bottom, c.used.bottom) << c.bottom;
  }
}

TEST_F(StoredMargins, StartMarginsOnA4LeaveTheKnownPrintableArea) {
  setAll("0", "0", "0", "0");
  // 595 minus 12.96 twice gives 569.08 across, and 842 minus 12.96 and 13.08 gives 815.96 down.
  const PrintableArea area = PrintableAreaOf(595, 842, ApplyMarginMinimum(files_));
  EXPECT_NEAR(area.width, 569.08, 1e-9);
  EXPECT_NEAR(area.height, 815.96, 1e-9);
}

// Under a decimal comma "2834,6" would be stored and read back as 28.34 points.
TEST_F(StoredMargins, AGermanLocaleStoresAndReadsBackDecimalPoints) {
  test::GermanLocale german;
  ASSERT_TRUE(test::GermanLocale::active()) << "locale " << test::kGermanLocale << " is missing";
  // 13.075 points is 1307.5 hundredths, written with a point; the whole-point reading of 2834.6
  // hundredths truncates 28.346 to 28.
  WriteMargins(files_, {28.346, 12.96, 14.5, 13.075});
  EXPECT_EQ(get("Top Margin"), "2834.6");
  EXPECT_EQ(get("Left Margin"), "1296");
  EXPECT_EQ(get("Right Margin"), "1450");
  EXPECT_EQ(get("Bottom Margin"), "1307.5");
  const Margins back = ReadMargins(files_);
  EXPECT_DOUBLE_EQ(back.top, 28.346);
  EXPECT_DOUBLE_EQ(back.left, 12.96);
  EXPECT_DOUBLE_EQ(back.right, 14.5);
  EXPECT_DOUBLE_EQ(back.bottom, 13.075);
  EXPECT_EQ(ReadWholePointMargins(files_).top, 28);
}

TEST(HundredthsText, WritesHundredthsOfAPointWithoutTrailingZeros) {
  struct Case {
    double points;
    const char* text;
  };
  // The text is points times 100 with up to four decimals and trailing zeros dropped: 0.457 times
  // 28.346 is 12.954122, giving "1295.4122", and 10 times 2.8346 still gives "2834.6". Negative
  // zero, NaN and infinity all give "0".
  const Case cases[] = {
      {12.96, "1296"},
      {13.07, "1307"},
      {13.08, "1308"},
      {28.346, "2834.6"},
      {10 * 2.8346, "2834.6"},
      {0.457 * 28.346, "1295.4122"},  // four decimals of a hundredth are kept
      {842, "84200"},
      {0, "0"},
      {-0.0, "0"},
      {-1.5, "-150"},
      {std::nan(""), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(HundredthsText(c.points), c.text) << c.points;
}

TEST(HundredthsText, AHugeValueReadsBackAsItself) {
  // Wider than a small fixed buffer: cutting the text would drop digits or the decimal point.
  for (double points : {1e30, 1e60, 1e200, std::numeric_limits<double>::max() / 1000}) {
    const std::string text = HundredthsText(points);
    EXPECT_EQ(text.find('.'), std::string::npos) << text;
    // No decimal point is expected in the text of these huge values, and dividing the parsed
    // number by 100 must give back the original.
    EXPECT_DOUBLE_EQ(settings::LenientNumber(text) / 100, points) << text;
  }
}

TEST_F(StoredMargins, MediaChoiceRestoresTheStandardBottomForTheTransferSheetOrTheOldDefault) {
  struct Case {
    const char* bottom;
    bool transferSheet;
    const char* after;
  };
  // Without the transfer sheet only a bottom from 2400 up to, but not including, 2500 is reset to
  // the standard "1307"; 2399.9, 2500 and 3000 stay. With the transfer sheet the bottom is always
  // reset, even when empty or already 1308.
  const Case cases[] = {
      {"2450", false, "1307"}, {"2400", false, "1307"},     {"2499.99", false, "1307"},
      {"2500", false, "2500"}, {"2399.9", false, "2399.9"}, {"3000", false, "3000"},
      {"3000", true, "1307"},  {"1308", true, "1307"},      {"", true, "1307"},
  };
  for (const Case& c : cases) {
    setAll("2000", "2100", "2200", c.bottom);
    ApplyBottomMarginRule(files_, c.transferSheet);
    EXPECT_EQ(get("Bottom Margin"), c.after) << c.bottom << " " << c.transferSheet;
    // The other three sides are never touched.
    EXPECT_EQ(get("Top Margin"), "2000");
    EXPECT_EQ(get("Left Margin"), "2100");
    EXPECT_EQ(get("Right Margin"), "2200");
  }
}

TEST_F(StoredMargins, TheLayoutReadsWholePointsTruncatedTowardZero) {
  // Each text is read as hundredths and cut toward zero: 1399.99 gives 13, "abc" gives 0 and -150
  // gives -1, not -2.
  setAll("1296", "1399.99", "abc", "-150");
  const Margins m = ReadWholePointMargins(files_);
  EXPECT_EQ(m.top, 12);
  EXPECT_EQ(m.left, 13);
  EXPECT_EQ(m.right, 0);
  EXPECT_EQ(m.bottom, -1);
}

TEST(PrintableArea, MarginsWiderThanTheSheetLeaveNothingRatherThanANegativeArea) {
  // 595 minus 300 and 300 across and 842 minus 500 and 400 down would both be negative; each is
  // clamped to 0.
  const PrintableArea area = PrintableAreaOf(595, 842, {500, 300, 300, 400});
  EXPECT_EQ(area.width, 0);
  EXPECT_EQ(area.height, 0);
}

TEST(PrintableArea, PaperFormUsesTheResolutionOfEachDirection) {
  // 600 pixels per inch across, 300 down: a mix-up of the two shows at once.
  platform::PaperForm form;
  form.pageWidthPixels = 4960;   // 595.2 points
  form.pageHeightPixels = 3508;  // 841.92 points
  form.topPixels = 50;           // 12 points
  form.bottomPixels = 100;       // 24 points
  form.leftPixels = 120;         // 14.4 points
  form.rightPixels = 240;        // 28.8 points
  form.xDpi = 600;
  form.yDpi = 300;
  // Each side uses the resolution of its own direction times 72: top 50 / 300 * 72 = 12, left 120
  // / 600 * 72 = 14.4; the area is 595.2 - 14.4 - 28.8 = 552 across and 841.92 - 12 - 24 = 805.92
  // down.
  const Margins m = MarginsOfPaperForm(form);
  EXPECT_DOUBLE_EQ(m.top, 12);
  EXPECT_DOUBLE_EQ(m.bottom, 24);
  EXPECT_DOUBLE_EQ(m.left, 14.4);
  EXPECT_DOUBLE_EQ(m.right, 28.8);
  const PrintableArea area = PrintableAreaOfPaperForm(form);
  EXPECT_DOUBLE_EQ(area.width, 552);
  EXPECT_DOUBLE_EQ(area.height, 805.92);
}

TEST(PrintableArea, APaperFormWithoutResolutionGivesZerosNotADivisionByZero) {
  platform::PaperForm form;
  form.pageWidthPixels = 4960;
  form.pageHeightPixels = 7016;
  form.topPixels = form.leftPixels = form.rightPixels = form.bottomPixels = 100;
  // The form's resolution fields are left as constructed, and both the margins and the area come
  // out as zeros.
  const Margins m = MarginsOfPaperForm(form);
  EXPECT_EQ(m.top, 0);
  EXPECT_EQ(m.left, 0);
  const PrintableArea area = PrintableAreaOfPaperForm(form);
  EXPECT_EQ(area.width, 0);
  EXPECT_EQ(area.height, 0);
}

}  // namespace
}  // namespace vm::layout
