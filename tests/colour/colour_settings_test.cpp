/*
 * Tests that posterise settings and the rich-black switch are read back from settings files made
 * in a temporary folder. The fixture creates the user and shared folders, and Posterise writes one
 * key into the user file's posterise section. Each test writes keys, then reads them through
 * ReadPosteriseSettings, where true picks the _K keys and false the _W keys.
 */
#include <gtest/gtest.h>

#include "colour/colour_settings.h"
#include "settings/settings_keys.h"
#include "support/test_support.h"

namespace vm::colour {
namespace {

class ColourSettings : public ::testing::Test {
 protected:
  ColourSettings() {
    test::MakeFolder(root_.file("user"));
    test::MakeFolder(root_.file("shared"));
  }
  void Posterise(std::string_view key, std::string_view value) {
    settings::WriteUserSetting(files_, settings::section::kPosterise, key, value);
  }
  test::TempDir root_;
  // Members initialise in declaration order, so root_ exists before files_ takes its paths; the
  // folders themselves are made afterwards, in the constructor body.
  settings::SettingsFiles files_{root_.file("user"), root_.file("shared"), nullptr};
};

// Only on_K is written, so on is true for the _K read and false for the _W read; crop 120 and crop
// 30 show that neither mode falls back to the other's key.
TEST_F(ColourSettings, EachModeReadsItsOwnKeys) {
  Posterise("on_K", "1");
  Posterise("Crop_K", "120");
  Posterise("Crop_W", "30");
  Posterise("Number Colours_W", "2");
  EXPECT_TRUE(ReadPosteriseSettings(files_, true).on);
  EXPECT_FALSE(ReadPosteriseSettings(files_, false).on);
  EXPECT_EQ(ReadPosteriseSettings(files_, true).options.crop, 120);
  EXPECT_EQ(ReadPosteriseSettings(files_, false).options.crop, 30);
  EXPECT_EQ(ReadPosteriseSettings(files_, false).options.colours, 2);
}

TEST_F(ColourSettings, TwoLevelLowValueIsTakenBeforeTheStatusTest) {
  struct Case {
    const char* boundary;
    const char* status;
    int wantBoundary, wantLow;
  };
  // The low value is half the boundary, rounded half to even: 150 gives 75, 101 gives 50.5 and so
  // 50, 103 gives 51.5 and so 52. Status 0 zeroes the boundary but leaves the low value.
  const Case cases[] = {
      {"150", "1", 150, 75},
      {"150", "0", 0, 75},  // two-level off: boundary 0, the low value stays
      {"101", "1", 101, 50},  // 50.5 rounds to even
      {"103", "1", 103, 52},  // 51.5 rounds to even
  };
  for (const Case& k : cases) {
    Posterise("2Level_W", k.boundary);
    Posterise("2L_Status_W", k.status);
    const PosteriseOptions options = ReadPosteriseSettings(files_, false).options;
    EXPECT_EQ(options.boundary, k.wantBoundary) << k.boundary << "/" << k.status;
    EXPECT_EQ(options.low, k.wantLow) << k.boundary << "/" << k.status;
  }
}

TEST_F(ColourSettings, ValuesThatAreNotNumbersOrOutOfRangeStayUsable) {
  struct Case {
    const char* value;
    int want;
  };
  // Text that is not a number, or is empty, reads as 0; negatives clamp to 0 and large values to
  // 255; decimals and exponent forms round, so 77.5 gives 78.
  for (const Case& k : {Case{"abc", 0}, Case{"", 0}, Case{"-40", 0}, Case{"999", 255},
                        Case{"1e9", 255}, Case{"77.5", 78}, Case{"7.75e1", 78}}) {
    Posterise("Crop_K", k.value);
    Posterise("BlackCrop_K", k.value);
    Posterise("2Level_K", k.value);
    Posterise("2L_Status_K", "1");
    const PosteriseOptions options = ReadPosteriseSettings(files_, true).options;
    EXPECT_EQ(options.crop, k.want) << k.value;
    EXPECT_EQ(options.blackCrop, k.want) << k.value;
    EXPECT_EQ(options.boundary, k.want) << k.value;
    // Even at the clamped boundary of 255, half is 127.5, which rounds to 128.
    EXPECT_GE(options.low, 0);
    EXPECT_LE(options.low, 128);
  }
  // Missing keys: posterise off, no quantisation, rich black off.
  EXPECT_FALSE(ReadPosteriseSettings(files_, false).on);
  EXPECT_EQ(ReadPosteriseSettings(files_, false).options.colours, 0);
  EXPECT_FALSE(RichBlackOn(files_));
  // Rich black is read from the shared file's active section, not from the posterise keys.
  settings::WriteSharedSetting(files_, settings::section::kActive, settings::key::kRichBlack, "1");
  EXPECT_TRUE(RichBlackOn(files_));
}

}  // namespace
}  // namespace vm::colour
