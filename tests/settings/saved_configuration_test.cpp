/*
 * Tests saving and loading a configuration file. The file is INI text with [Active], [Posterise]
 * and [KYMC] sections, written in a fixed key order with CRLF line ends. Reading is lenient: keys
 * have their own defaults, and numbers, value lengths and file size are bounded. Failures are
 * reported through ok and a code or error field. Other tests cover the brightness conversion
 * between the 0-100 slider position and the shown number, and copying stored keys between a
 * configuration and the user settings.
 */
#include "settings/saved_configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "settings/settings_keys.h"
#include "support/test_support.h"

namespace vm::settings {
namespace {

// A configuration in which every field differs from the value a missing key gives.
SavedConfiguration EveryFieldSet() {
  SavedConfiguration c;
  c.whiteMaskPercent = 85;
  c.display = 0;
  c.tonerOn = 0;
  c.tonerSave = 0;
  c.tonerPercent = 70;
  c.brightnessSliderPosition = 67;  // shows 5
  // Margins are kept as text, so a fractional value survives unchanged.
  c.margins = {"1400", "1500.25", "1600", "1700"};
  c.paperText = "Letter 8.5 x 11 in";
  // The ten posterise values follow the saved key order: on_K, on_W, Number Colours_K and _W,
  // 2L_Status_K and _W, 2level_K and _W, Crop_K and _W.
  c.posterise = {"1", "1", "2", "4", "1", "1", "120", "130", "140", "150"};
  // Gives each curve entry its own value: i × 9, cut to the low eight bits by the cast.
  for (std::size_t i = 0; i < c.curves.size(); ++i) c.curves[i] = static_cast<std::uint8_t>(i * 9);
  return c;
}

// Compares field by field so a failure names the field that differs.
void ExpectSame(const SavedConfiguration& got, const SavedConfiguration& want) {
  EXPECT_EQ(got.whiteMaskPercent, want.whiteMaskPercent);
  EXPECT_EQ(got.whiteOverlayPercent, want.whiteOverlayPercent);
  EXPECT_EQ(got.display, want.display);
  EXPECT_EQ(got.tonerOn, want.tonerOn);
  EXPECT_EQ(got.tonerSave, want.tonerSave);
  EXPECT_EQ(got.tonerPercent, want.tonerPercent);
  EXPECT_EQ(got.brightnessSliderPosition, want.brightnessSliderPosition);
  EXPECT_EQ(got.margins.right, want.margins.right);
  EXPECT_EQ(got.margins.left, want.margins.left);
  EXPECT_EQ(got.margins.bottom, want.margins.bottom);
  EXPECT_EQ(got.margins.top, want.margins.top);
  EXPECT_EQ(got.paperText, want.paperText);
  EXPECT_EQ(got.posterise, want.posterise);
  EXPECT_EQ(got.curves, want.curves);
}

TEST(SavedConfiguration, SaveAndReadBackRestoresEveryFieldButTheOverlay) {
  test::TempDir dir;
  const std::string path = dir.file("mine.vcfg");
  SavedConfiguration saved = EveryFieldSet();
  saved.whiteOverlayPercent = 9;  // never written: loads as 2
  ASSERT_TRUE(SaveConfiguration(path, saved).ok);

  const ConfigurationRead read = ReadConfigurationFile(path);
  ASSERT_TRUE(read.ok);
  SavedConfiguration want = saved;
  want.whiteOverlayPercent = 2;
  ExpectSame(read.configuration, want);
}

TEST(SavedConfiguration, SavedFileIsExactlyTheKeysInTheirOrder) {
  test::TempDir dir;
  const std::string path = dir.file("one.vcfg");
  SavedConfiguration c;
  c.whiteMaskPercent = 100;
  c.display = 1;
  c.tonerOn = 1;
  c.tonerSave = 0;
  c.tonerPercent = 50;
  c.brightnessSliderPosition = 33;  // (33 - 50) x 3 / 10 = -5.1, shown as -6
  c.margins = {"1296", "1296", "1307", "1296"};
  c.paperText = "A4";
  c.posterise = {"0", "1", "3", "2", "0", "1", "100", "90", "100", "80"};
  c.curves = DecodeCurveTable(kDefaultCurveTableText);
  ASSERT_TRUE(SaveConfiguration(path, c).ok);
  // Each number keeps its own format: percent signs on White Mask and TonerPercent, and a blank
  // after the equals sign for Display and the toner switches. Profile holds the curve table
  // encoded as hex text.
  EXPECT_EQ(test::ReadWholeFile(path),
            "[Active]\r\n"
            "White Mask %=100%\r\n"
            "Display= 1\r\n"
            "TonerOn= 1\r\n"
            "TonerSave= 0\r\n"
            "TonerPercent=50%\r\n"
            "Brightness=-6\r\n"
            "Right Margin=1296\r\n"
            "Left Margin=1296\r\n"
            "Bottom Margin=1307\r\n"
            "Top Margin=1296\r\n"
            "PaperSize=A4\r\n"
            "[Posterise]\r\n"
            "on_K=0\r\n"
            "on_W=1\r\n"
            "Number Colours_K=3\r\n"
            "Number Colours_W=2\r\n"
            "2L_Status_K=0\r\n"
            "2L_Status_W=1\r\n"
            "2level_K=100\r\n"
            "2level_W=90\r\n"
            "Crop_K=100\r\n"
            "Crop_W=80\r\n"
            "[KYMC]\r\n"
            "Profile=FFFFADAE57560000FFE3ADAE57560000FFFFADAE57560000\r\n");
}

TEST(SavedConfiguration, BrightnessShownAndSliderPositionAgree) {
  struct Case {
    int position;
    int shown;
  };
  // The shown number rounds toward minus infinity; reading it back lands on a position that
  // shows the same number again.
  for (const Case c : {Case{0, -15}, Case{33, -6}, Case{49, -1}, Case{50, 0}, Case{53, 0},
                       Case{67, 5}, Case{100, 15}}) {
    SCOPED_TRACE(c.position);
    // The shown number is (position − 50) × 3 / 10 rounded down, so position 49 gives −0.3 and
    // shows −1.
    EXPECT_EQ(BrightnessShownAt(c.position), c.shown);
    // Going back, the position is about 3.33 × (shown + 15). For −1 that is 46.6, which rounds to
    // 47 and shows −1 again.
    EXPECT_EQ(BrightnessShownAt(BrightnessSliderPositionFor(c.shown)), c.shown);
  }
  EXPECT_EQ(BrightnessSliderPositionFor(0), 50);
  EXPECT_EQ(BrightnessSliderPositionFor(15), 100);
  EXPECT_EQ(BrightnessSliderPositionFor(-15), 0);
  EXPECT_EQ(BrightnessSliderPositionFor(2.5), 58);  // 3.33 x 17.5 = 58.275
}

TEST(SavedConfiguration, MissingKeysLoadTheirOwnDefaults) {
  // Empty text gives each key its own default, such as 40 for white mask and 1 for display, not
  // zero.
  const SavedConfiguration empty = ReadConfigurationText("");
  EXPECT_EQ(empty.whiteMaskPercent, 40);
  EXPECT_EQ(empty.whiteOverlayPercent, 2);
  EXPECT_EQ(empty.display, 1);
  EXPECT_EQ(empty.tonerOn, 1);
  EXPECT_EQ(empty.tonerSave, 1);
  EXPECT_EQ(empty.tonerPercent, 50);
  // "50" as the shown number: 3.33 x 65 is far past the slider, which stops at its end.
  EXPECT_EQ(empty.brightnessSliderPosition, 100);
  EXPECT_EQ(empty.margins.right, "60");
  EXPECT_EQ(empty.margins.left, "60");
  EXPECT_EQ(empty.margins.bottom, "60");
  EXPECT_EQ(empty.margins.top, "60");
  EXPECT_EQ(empty.paperText, "");
  for (const std::string& value : empty.posterise) EXPECT_EQ(value, "0");
  EXPECT_EQ(empty.curves, CurveTable{});

  // A file that is no INI file at all, or one with foreign keys only, is the same.
  ExpectSame(ReadConfigurationText("This is a letter, not a configuration.\nWhite Mask %=5\n"),
             empty);
  ExpectSame(ReadConfigurationText("[Papers]\r\nNumber=3\r\n"), empty);
}

TEST(SavedConfiguration, ValuesReadLenientlyAndWithoutCaseInNames) {
  // The text starts with a UTF-8 byte-order mark, which must not hide the first section header.
  const SavedConfiguration c = ReadConfigurationText(
      "\xEF\xBB\xBF[ACTIVE]\n"
      "white mask %=100%\n"
      "TonerPercent= 75 %\n"
      "Display=0\n"
      "Brightness= -15\n"
      "[posterise]\n"
      "2LEVEL_K=120\n"
      "[kymc]\n"
      "profile=ffffadae57560000ffe3adae57560000ffffadae57560000\n");
  EXPECT_EQ(c.whiteMaskPercent, 100);
  // Text after the number, such as a blank and a percent sign, is ignored.
  EXPECT_EQ(c.tonerPercent, 75);
  EXPECT_EQ(c.display, 0);
  // Brightness −15 maps to the lower end of the slider.
  EXPECT_EQ(c.brightnessSliderPosition, 0);
  EXPECT_EQ(c.posterise[6], "120");
  // Lowercase hex decodes to the same table, which encodes back in uppercase.
  EXPECT_EQ(EncodeCurveTable(c.curves), kDefaultCurveTableText);
}

TEST(SavedConfiguration, BadInputLoadsWhatItCanAndStaysInBounds) {
  const std::string longValue(100'000, '7');
  std::string junk;
  // Multiplying by 131, an odd number, visits every byte value once in each run of 256, so all
  // values occur.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  struct Case {
    const char* name;
    std::string text;
    int whiteMask;
    int sliderPosition;
    std::string topMargin;
  };
  // White mask stops at 0 and 255, while margins stay text but are cut to kMaxValueChars.
  // Brightness past ±15 pins the slider to an end, and a missing Brightness gives 100. Keys in a
  // wrong or repeated section are ignored, and an empty value reads as 0, not as the default.
  const Case cases[] = {
      {"100,000-character value", "[Active]\nWhite Mask %=" + longValue + "\nTop Margin=" +
                                      longValue + "\n",
       255, 100, std::string(profile::kMaxValueChars, '7')},
      {"binary junk", junk, 40, 100, "60"},
      {"junk before a good section", junk + "\n[Active]\nWhite Mask %=30\n", 30, 100, "60"},
      {"keys in the wrong section", "[Posterise]\nWhite Mask %=10\nBrightness=0\n[Active]\non_K=1\n",
       40, 100, "60"},
      {"duplicate keys: the first counts", "[Active]\nBrightness=0\nBrightness=15\n"
                                           "[Active]\nWhite Mask %=10\n",
       40, 50, "60"},
      {"brightness 1e9", "[Active]\nBrightness=1e9\n", 40, 100, "60"},
      {"brightness 1e400", "[Active]\nBrightness=-1e400\n", 40, 0, "60"},
      {"brightness abc reads 0", "[Active]\nBrightness=abc\n", 40, 50, "60"},
      {"negative numbers", "[Active]\nWhite Mask %=-20\nTop Margin=-500\n", 0, 100, "-500"},
      {"empty values", "[Active]\nWhite Mask %=\nBrightness=\nTop Margin=\n", 0, 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SavedConfiguration read = ReadConfigurationText(c.text);
    EXPECT_EQ(read.whiteMaskPercent, c.whiteMask);
    EXPECT_EQ(read.brightnessSliderPosition, c.sliderPosition);
    EXPECT_EQ(read.margins.top, c.topMargin);
    // Whatever the input, the paper text never grows past the value limit.
    EXPECT_LE(read.paperText.size(), profile::kMaxValueChars);
  }
}

TEST(SavedConfiguration, HugeFileReadsItsWholeLinesWithinTheBound) {
  test::TempDir dir;
  const std::string path = dir.file("huge.vcfg");
  // The value of the line the bound cuts through must not come out shortened.
  std::string text = "[Active]\r\nWhite Mask %=30\r\n";
  // Fills to five bytes short of kMaxConfigurationBytes, so the bound falls inside the PaperSize
  // line, after CR, LF and its first three letters.
  text += std::string(kMaxConfigurationBytes - text.size() - 5, '#');
  text += "\r\nPaperSize=" + std::string(10 << 20, 'x') + "\r\n";
  test::WriteWholeFile(path, text);
  const ConfigurationRead read = ReadConfigurationFile(path);
  ASSERT_TRUE(read.ok);
  // Lines wholly before the bound still load.
  EXPECT_EQ(read.configuration.whiteMaskPercent, 30);
  EXPECT_EQ(read.configuration.paperText, "");
}

TEST(SavedConfiguration, OnlyRegularFilesAreRead) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.vcfg").c_str(), 0600), 0);
  // A pipe nobody writes to must not hang the load.
  const ConfigurationRead pipe = ReadConfigurationFile(dir.file("pipe.vcfg"));
  EXPECT_FALSE(pipe.ok);
  // A pipe is refused with ENOTSUP, and the returned configuration keeps its defaults.
  EXPECT_EQ(pipe.error, ENOTSUP);
  EXPECT_EQ(pipe.configuration.whiteMaskPercent, 40);

  EXPECT_EQ(ReadConfigurationFile(dir.path()).error, EISDIR);
  EXPECT_FALSE(ReadConfigurationFile(dir.file("missing.vcfg")).ok);
}

TEST(SavedConfiguration, FailedSaveLeavesTheOldFileAsItWas) {
  test::TempDir dir;
  const std::string old = "[Active]\r\nWhite Mask %=10%\r\n";
  const std::string readOnly = dir.file("read-only.vcfg");
  test::WriteWholeFile(readOnly, old);
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);

  const SavedConfiguration c = EveryFieldSet();
  profile::WriteResult result = SaveConfiguration(readOnly, c);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, 5);  // access denied
  EXPECT_EQ(test::ReadWholeFile(readOnly), old);

  // A paper text with a line break would add lines of its own: refused, nothing written.
  const std::string plain = dir.file("plain.vcfg");
  test::WriteWholeFile(plain, old);
  SavedConfiguration broken = c;
  broken.paperText = "A4\r\n[Active]\r\nWhite Mask %=0";
  EXPECT_FALSE(SaveConfiguration(plain, broken).ok);
  EXPECT_EQ(test::ReadWholeFile(plain), old);

  result = SaveConfiguration(dir.file("no-folder/x.vcfg"), c);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, 3);  // path not found
  // Saving to a folder's own path fails as well.
  EXPECT_FALSE(SaveConfiguration(dir.path(), c).ok);

  // Overwriting a writable file replaces it whole, keeping its mode.
  ASSERT_EQ(chmod(plain.c_str(), 0640), 0);
  ASSERT_TRUE(SaveConfiguration(plain, c).ok);
  // The file holds exactly the text ConfigurationText gives for the same configuration.
  EXPECT_EQ(test::ReadWholeFile(plain), ConfigurationText(c));
  struct stat info {};
  ASSERT_EQ(stat(plain.c_str(), &info), 0);
  // Mode 0640 surviving shows the save keeps the file's permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SavedConfiguration, StoredKeysCopyIntoAndOutOfTheUserSettings) {
  test::TempDir dir;
  const SettingsFiles files{dir.path(), dir.file("shared"), nullptr};
  ASSERT_TRUE(WriteUserSetting(files, section::kActive, key::kTopMargin, "1296.5"));
  ASSERT_TRUE(WriteUserSetting(files, section::kPosterise, key::kTwoLevelK, "110"));
  ASSERT_TRUE(WriteUserSetting(files, section::kPosterise, key::kBlackCropK, "40"));

  SavedConfiguration c;
  // Reads the margins and posterise values from the user settings into c.
  CopyStoredKeysInto(files, c);
  EXPECT_EQ(c.margins.top, "1296.5");
  EXPECT_EQ(c.margins.left, "");  // missing in the settings: empty, as the settings reader gives
  EXPECT_EQ(c.posterise[6], "110");  // "2level_K" finds the key spelled "2Level_K"

  c.posterise[0] = "1";
  // Writes c's posterise values to the user settings. The changed on_K appears there, and
  // unchanged values such as 2level_K stay as they were.
  ASSERT_TRUE(StorePosteriseKeys(files, c));
  EXPECT_EQ(ReadUserSetting(files, section::kPosterise, key::kPosteriseOnK), "1");
  EXPECT_EQ(ReadUserSetting(files, section::kPosterise, key::kTwoLevelK), "110");
  // The black-crop level is no part of a configuration and stays as it was.
  EXPECT_EQ(ReadUserSetting(files, section::kPosterise, key::kBlackCropK), "40");
}

}  // namespace
}  // namespace vm::settings
