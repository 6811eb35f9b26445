#include "settings/start_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/headless_ui.h"
#include "support/german_locale.h"
#include "support/test_support.h"

namespace vm::settings {
namespace {

constexpr std::string_view kTrayText = "MultiPurpose Tray";

// The whole of a fresh per-user file, byte for byte.
constexpr std::string_view kFreshFile =
    "[INI_INF]\r\n"
    "Version=2.08\r\n"
    "[Active]\r\n"
    "Printer=ZAR 6410\r\n"
    "Tray=AUTO\r\n"
    "PaperSize=A4\r\n"
    "TraySwitch= 0\r\n"
    "White Mask %=100\r\n"
    "White Overlay %=2\r\n"
    "Mirror= 1\r\n"
    "Display= 1\r\n"
    "TonerOn= 1\r\n"
    "TonerSave= 1\r\n"
    "TonerPercent= 50\r\n"
    "ICM Profile Out=RAR711A2.VER\r\n"
    "ICM Profile In=sRGB.icm\r\n"
    "Unit=M\r\n"
    "MPT Offset=0\r\n"
    "Tray1 Offset=0\r\n"
    "[KYMC]\r\n"
    "Profile=FFFFADAE57560000FFE3ADAE57560000FFFFADAE57560000\r\n";

struct Folders {
  test::TempDir dir;
  ui::HeadlessUi ui;
  SettingsFiles files{dir.file("config/Vellumarkf"), dir.file("shared"), &ui};
  std::string userFile() const { return UserSettingsFile(files); }
};

TEST(StartSettings, FirstRunCreatesFolderAndDefaultFile) {
  Folders f;
  LoadedSettings loaded = PrepareSettings(f.files, kTrayText);

  EXPECT_EQ(test::ReadWholeFile(f.userFile()), kFreshFile);
  EXPECT_TRUE(f.ui.messages().empty());

  const StartSettings& s = loaded.start;
  EXPECT_FLOAT_EQ(s.version, 2.08f);
  EXPECT_EQ(s.printer, "ZAR 6410");
  EXPECT_EQ(s.tray, kTrayText);
  EXPECT_EQ(s.whiteMaskPercent, 100);
  EXPECT_EQ(s.whiteOverlayPercent, 2);
  EXPECT_EQ(s.display, 1);
  EXPECT_EQ(s.tonerOn, 1);
  EXPECT_EQ(s.tonerSave, 1);
  EXPECT_EQ(s.tonerPercent, 50);
  EXPECT_EQ(EncodeCurveTable(loaded.curves), kDefaultCurveTableText);
}

TEST(StartSettings, DefaultsOverwriteOnlyTheirOwnKeys) {
  Folders f;
  test::MakeFolder(f.files.userFolder);
  test::WriteWholeFile(f.userFile(),
                       "[Active]\r\nTop Margin=1000\r\nPrinter=Mine\r\n[Posterise]\r\non_K=1\r\n");
  WriteDefaultSettings(f.files);
  const std::string after = test::ReadWholeFile(f.userFile());
  EXPECT_NE(after.find("Top Margin=1000\r\nPrinter=ZAR 6410\r\n"), std::string::npos);
  EXPECT_NE(after.find("[Posterise]\r\non_K=1\r\n"), std::string::npos);
}

TEST(StartSettings, OlderVersionsAreReplacedByDefaults) {
  struct Case {
    std::optional<std::string> version;  // nullopt: no [INI_INF] "Version" key at all
    bool rewritten;
  };
  const Case cases[] = {
      {"2.07", true}, {"", true}, {std::nullopt, true}, {"abc", true},
      {"2.08", false}, {" 2.08", false}, {"2.10", false}, {"3", false},
  };
  for (const Case& c : cases) {
    Folders f;
    test::MakeFolder(f.files.userFolder);
    std::string content = "[Active]\r\nPrinter=My Queue\r\n";
    if (c.version) content = "[INI_INF]\r\nVersion=" + *c.version + "\r\n" + content;
    test::WriteWholeFile(f.userFile(), content);

    LoadedSettings loaded = PrepareSettings(f.files, kTrayText);

    const std::string label = c.version.value_or("<missing>");
    if (c.rewritten) {
      EXPECT_EQ(loaded.start.printer, "ZAR 6410") << label;
      EXPECT_FLOAT_EQ(loaded.start.version, 2.08f) << label;
    } else {
      EXPECT_EQ(loaded.start.printer, "My Queue") << label;
      EXPECT_EQ(test::ReadWholeFile(f.userFile()), content) << label;
    }
  }
}

// Text editors may save the file with a UTF-8 byte-order mark: the first section must still be
// found, or the missing version would have the defaults written over the user's settings.
TEST(StartSettings, AByteOrderMarkDoesNotCostTheUsersSettings) {
  Folders f;
  test::MakeFolder(f.files.userFolder);
  std::string content = "\xEF\xBB\xBF" + std::string(kFreshFile);
  for (auto [from, to] : {std::pair{"Printer=ZAR 6410", "Printer=My Queue"},
                          std::pair{"White Mask %=100", "White Mask %=80"},
                          std::pair{"TonerPercent= 50", "TonerPercent= 70"},
                          std::pair{"ICM Profile In=sRGB.icm", "ICM Profile In=mine.icm"}}) {
    content.replace(content.find(from), std::string_view(from).size(), to);
  }
  test::WriteWholeFile(f.userFile(), content);

  const LoadedSettings loaded = PrepareSettings(f.files, kTrayText);

  EXPECT_EQ(loaded.start.printer, "My Queue");
  EXPECT_EQ(loaded.start.whiteMaskPercent, 80);
  EXPECT_EQ(loaded.start.tonerPercent, 70);
  EXPECT_EQ(test::ReadWholeFile(f.userFile()), content);
}

// A pipe in place of the file would block a reading open until some writer came along.
TEST(StartSettings, APipeInPlaceOfTheFileGivesTheMissingValuesAtOnce) {
  alarm(20);  // turns a hang into a failure
  Folders f;
  test::MakeFolder(f.files.userFolder);
  ASSERT_EQ(mkfifo(f.userFile().c_str(), 0600), 0);

  const LoadedSettings loaded = PrepareSettings(f.files, kTrayText);
  alarm(0);

  EXPECT_EQ(loaded.start.printer, "ZAR R711");
  EXPECT_EQ(loaded.start.whiteMaskPercent, 100);
  struct stat info {};
  ASSERT_EQ(lstat(f.userFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The desktop program reads its settings under the user's locale: "2.08" must stay 2.08 there, or
// every start would find an old file and write the defaults over the user's settings.
TEST(StartSettings, AGermanLocaleReadsTheNumbersItWrote) {
  test::GermanLocale german;
  ASSERT_TRUE(test::GermanLocale::active()) << "locale " << test::kGermanLocale << " is missing";
  Folders f;
  PrepareSettings(f.files, kTrayText);
  WriteUserSetting(f.files, "Active", "Printer", "My Queue");
  WriteUserSetting(f.files, "Active", "TonerPercent", "62.5");

  const LoadedSettings loaded = PrepareSettings(f.files, kTrayText);
  EXPECT_FLOAT_EQ(loaded.start.version, 2.08f);
  EXPECT_EQ(loaded.start.printer, "My Queue");
  EXPECT_EQ(loaded.start.tonerPercent, 62);
  // A decimal comma is not this program's number: it ends the number there.
  EXPECT_EQ(LenientNumber("2834,6"), 2834);
  EXPECT_EQ(LenientNumber(" 2834.6"), 2834.6);
}

TEST(StartSettings, MissingKeysTakeTheirMissingValues) {
  Folders f;
  test::MakeFolder(f.files.userFolder);
  test::WriteWholeFile(f.userFile(), "[INI_INF]\r\nVersion=2.08\r\n");

  LoadedSettings loaded = LoadStartSettings(f.files, kTrayText);
  const StartSettings& s = loaded.start;
  EXPECT_EQ(s.printer, "ZAR R711");
  EXPECT_EQ(s.whiteMaskPercent, 100);
  EXPECT_EQ(s.whiteOverlayPercent, 0);
  EXPECT_EQ(s.display, 0);
  EXPECT_EQ(s.tonerOn, 0);
  EXPECT_EQ(s.tonerSave, 0);
  EXPECT_EQ(s.tonerPercent, 50);
  // No [KYMC] section: the curve table is zeros and goes back as 48 zero digits.
  EXPECT_EQ(EncodeCurveTable(loaded.curves), std::string(48, '0'));
}

TEST(StartSettings, NumbersAreRoundedAndClampedIntoBytes) {
  struct Case {
    std::string text;
    int value;
  };
  const Case cases[] = {
      {" 50", 50}, {"abc", 0}, {"", 0},     {"2.5", 2},   {"3.5", 4},
      {"99.7", 100}, {"300", 255}, {"-5", 0}, {"255.4", 255}, {"1e3", 255}, {"2.5e1", 25},
  };
  for (const Case& c : cases) {
    Folders f;
    test::MakeFolder(f.files.userFolder);
    test::WriteWholeFile(f.userFile(), "[Active]\r\nTonerPercent=" + c.text + "\r\n");
    EXPECT_EQ(LoadStartSettings(f.files, kTrayText).start.tonerPercent, c.value) << c.text;
  }
}

TEST(StartSettings, TextFieldsAreCut) {
  Folders f;
  test::MakeFolder(f.files.userFolder);
  test::WriteWholeFile(f.userFile(), "[Active]\r\nPrinter=" + std::string(100, 'p') + "\r\n");

  // The tray text is cut at 30 bytes, but never inside a UTF-8 character ("é" is two bytes).
  const std::string tray = std::string(29, 't') + "\xC3\xA9" + "xyz";
  LoadedSettings loaded = LoadStartSettings(f.files, tray);
  EXPECT_EQ(loaded.start.printer, std::string(60, 'p'));  // start values are read up to 60
  EXPECT_EQ(loaded.start.tray, std::string(29, 't'));
  EXPECT_EQ(LoadStartSettings(f.files, std::string(40, 'a')).start.tray, std::string(30, 'a'));
}

TEST(StartSettings, UncreatableFolderFallsBackToMissingValues) {
  test::TempDir dir;
  test::WriteWholeFile(dir.file("blocker"), "a file where the folder should be");
  SettingsFiles files{dir.file("blocker/Vellumarkf"), dir.file("shared"), nullptr};

  LoadedSettings loaded = PrepareSettings(files, kTrayText);
  EXPECT_EQ(loaded.start.printer, "ZAR R711");
  EXPECT_EQ(loaded.start.tonerPercent, 50);
}

}  // namespace
}  // namespace vm::settings
