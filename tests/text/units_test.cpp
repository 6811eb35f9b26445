/*
 * Tests for the unit helpers, covering converting points to display text by field and unit,
 * reading typed numbers back to points, and using the unit code in the user settings. The figures
 * show 72 points to the inch: 720 points read as 10 in, 25.40 cm or 254.0 mm. A stored code other
 * than exact "M", "C" or "I" reads as millimetres, and NormaliseStoredUnit rewrites such a value.
 */
#include "text/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/test_support.h"

namespace vm::text {
namespace {

class StoredUnitTest : public ::testing::Test {
 protected:
  void Store(const std::string& value) {
    settings::WriteUserSetting(files_, kUnitSection, kUnitKey, value);
  }
  std::string Stored() const { return settings::ReadUserSetting(files_, kUnitSection, kUnitKey); }

  test::TempDir dir_;
  settings::SettingsFiles files_{dir_.path(), dir_.path(), nullptr};
};

TEST(ToDisplay, PictureSizeUsesTheMaskOfTheUnit) {
  // The picture-size masks give millimetres one decimal, centimetres two and inches three.
  EXPECT_EQ(ToDisplay(720.0, LengthField::PictureSize, Unit::Millimetres), "254.0");
  EXPECT_EQ(ToDisplay(720.0, LengthField::PictureSize, Unit::Centimetres), "25.40");
  EXPECT_EQ(ToDisplay(720.0, LengthField::PictureSize, Unit::Inches), "10.000");
  // 36 points is half an inch, which is 12.7 mm.
  EXPECT_EQ(ToDisplay(36.0, LengthField::PictureSize, Unit::Millimetres), "12.7");
  // 1 point is 1/72 in, about 0.0139, so it shows as 0.014.
  EXPECT_EQ(ToDisplay(1.0, LengthField::PictureSize, Unit::Inches), "0.014");
}

TEST(ToDisplay, MarginsUseTheMarginMaskInEveryUnit) {
  // 12.96 points is 0.18 in, which is 4.572 mm or 0.4572 cm; the margin mask pads each result to
  // "###.##".
  EXPECT_EQ(ToDisplay(12.96, LengthField::Margin, Unit::Millimetres), "  4.57");
  EXPECT_EQ(ToDisplay(12.96, LengthField::Margin, Unit::Centimetres), "  0.46");
  EXPECT_EQ(ToDisplay(12.96, LengthField::Margin, Unit::Inches), "  0.18");
  EXPECT_EQ(ToDisplay(720.0, LengthField::Margin, Unit::Millimetres), "254.00");
}

// The copies limit and spinners read the size boxes with the rounder factors.
TEST(FromTyped, ConvertsTypedSizesToPoints) {
  struct Case {
    double typed;
    Unit unit;
    double points;
  };
  const Case cases[] = {
      {100.0, Unit::Centimetres, 2835.0},
      {1000.0, Unit::Millimetres, 2835.0},
      {10.0, Unit::Inches, 720.0},
      {0.0, Unit::Centimetres, 0.0},
  };
  for (const Case& c : cases) {
    // Results are rounded to whole points before comparing, so 100 cm and 1000 mm both give 2835.
    EXPECT_EQ(std::nearbyint(FromTyped(c.typed, c.unit)), c.points) << c.typed;
  }
}

// An edited size box takes exactly what the boxes show back to the points it came from.
TEST(SizeBoxToPoints, IsTheInverseOfTheDisplay) {
  struct Case {
    double typed;
    Unit unit;
    double points;
  };
  const Case cases[] = {
      {254.0, Unit::Millimetres, 720.0},
      {25.4, Unit::Centimetres, 720.0},
      {10.0, Unit::Inches, 720.0},
      {100.0, Unit::Centimetres, 2834.6457},  // not 2835: that is the copies limit's reading
      {1000.0, Unit::Millimetres, 2834.6457},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SizeBoxToPoints(c.typed, c.unit), c.points, 1e-4) << c.typed;
  }
}

TEST_F(StoredUnitTest, OnlyExactUpperCaseCodesCount) {
  // A missing key also reads as 'M'.
  EXPECT_EQ(UnitCode(files_), 'M') << "missing key";
  struct Case {
    const char* stored;
    char code;
  };
  const Case cases[] = {{"M", 'M'}, {"C", 'C'}, {"I", 'I'}, {"m", 'M'}, {"c", 'M'},
                        {"i", 'M'}, {"CM", 'M'}, {"X", 'M'}, {"", 'M'}};
  for (const Case& c : cases) {
    Store(c.stored);
    EXPECT_EQ(UnitCode(files_), c.code) << '"' << c.stored << '"';
  }
}

TEST_F(StoredUnitTest, EveryReaderSeesAChangeAtOnce) {
  Store("C");
  // ToDisplay with files_ reads the stored unit on each call, so the next call sees the new code.
  EXPECT_EQ(ToDisplay(720.0, LengthField::PictureSize, files_), "25.40");
  Store("I");
  EXPECT_EQ(ToDisplay(720.0, LengthField::PictureSize, files_), "10.000");
  EXPECT_EQ(StoredUnit(files_), Unit::Inches);
}

TEST_F(StoredUnitTest, UnitLabelFollowsTheStoredUnit) {
  UiTextTable table;
  InstallDefaultTexts(table);
  Store("I");
  EXPECT_EQ(UnitLabel(files_, table), "Inch");
  Store("C");
  EXPECT_EQ(UnitLabel(files_, table), "cm");
  // "m" is no valid code, so it reads as millimetres and gets the "mm" label.
  Store("m");
  EXPECT_EQ(UnitLabel(files_, table), "mm");

  // A loaded language replaces the label text, not the slot it comes from.
  table.slots[3] = "Zentimeter";
  Store("C");
  EXPECT_EQ(UnitLabel(files_, table), "Zentimeter");
}

TEST_F(StoredUnitTest, NormaliseRewritesOnlyUnknownValues) {
  Store("m");
  EXPECT_EQ(UnitCode(files_), 'M');
  // Returns true because it rewrote "m" as "M".
  EXPECT_TRUE(NormaliseStoredUnit(files_));
  EXPECT_EQ(Stored(), "M");

  Store("C");
  const std::string before = test::ReadWholeFile(settings::UserSettingsFile(files_));
  EXPECT_FALSE(NormaliseStoredUnit(files_));
  // A valid code returns false and leaves the settings file byte for byte unchanged.
  EXPECT_EQ(test::ReadWholeFile(settings::UserSettingsFile(files_)), before);
}

TEST_F(StoredUnitTest, NormaliseWritesAMissingUnit) {
  EXPECT_TRUE(NormaliseStoredUnit(files_));
  EXPECT_EQ(Stored(), "M");
}

TEST(FieldFormats, ZoomAndPercentages) {
  EXPECT_EQ(FormatZoom(1.0), "100%");
  EXPECT_EQ(FormatZoom(0.25), "25%");
  // The zoom factor shows as a percentage, so 0.004 becomes 0.4% and rounds to "0%".
  EXPECT_EQ(FormatZoom(0.004), "0%");
  EXPECT_EQ(FormatWhiteMaskPercent(100), "100%");
  EXPECT_EQ(FormatWhiteMaskPercent(0), "0%");
  // Toner percentages keep a leading blank, even at 100.
  EXPECT_EQ(FormatTonerPercent(50), " 50%");
  EXPECT_EQ(FormatTonerPercent(100), " 100%");
}

TEST(FieldFormats, DpiIsPixelsPerInchOfPrintWidth) {
  // DPI is pixels divided by the print width in inches: 3000 / (720 / 72) = 300, and 1000 / (700 /
  // 72) ≈ 102.86.
  EXPECT_EQ(FormatDpi(3000, 720.0), "300.00");
  EXPECT_EQ(FormatDpi(1000, 240.0), "300.00");
  EXPECT_EQ(FormatDpi(1000, 700.0), "102.86");
  // No print width: no division by zero shows through.
  EXPECT_EQ(FormatDpi(1000, 0.0), "0.00");
  // A negative, NaN or tiny subnormal width also gives "0.00" rather than a huge or invalid
  // figure.
  EXPECT_EQ(FormatDpi(1000, -72.0), "0.00");
  EXPECT_EQ(FormatDpi(1000, std::numeric_limits<double>::quiet_NaN()), "0.00");
  EXPECT_EQ(FormatDpi(1000, std::numeric_limits<double>::denorm_min()), "0.00");
}

}  // namespace
}  // namespace vm::text
