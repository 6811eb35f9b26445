/*
 * Tests the INI-backed settings store: reading and writing keys in the user and shared settings
 * files, and section and key names that match in any case. Failed writes are reported through an
 * optional UI, either at once or collected per command and shown once per file. The file also
 * checks the wording of failure messages and the lenient number parsing used for setting values.
 */
#include "settings/settings_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/headless_ui.h"
#include "settings/settings_keys.h"
#include "support/test_support.h"

namespace vm::settings {
namespace {

TEST(SettingsFiles, SharedSectionSpellingsAreOneSection) {
  test::TempDir dir;
  // The first folder holds the user settings file and the second holds the shared one.
  SettingsFiles files{dir.file("user"), dir.path(), nullptr};

  ASSERT_TRUE(WriteSharedSetting(files, "ACTIVE", key::kRichBlack, "1"));
  EXPECT_EQ(ReadSharedSetting(files, "Active", key::kRichBlack), "1");
  ASSERT_TRUE(WriteSharedSetting(files, "Active", "rich_black", "0"));
  // The second write found the existing section and key despite their different case. It kept
  // their first spellings and replaced only the value.
  EXPECT_EQ(test::ReadWholeFile(SharedSettingsFile(files)), "[ACTIVE]\r\nRich_Black=0\r\n");
  EXPECT_EQ(SharedSettingsFile(files), dir.path() + "/Vellumarkf.ini");
}

TEST(SettingsFiles, ReadsGiveEmptyTextWhenAnythingIsMissing) {
  test::TempDir dir;
  SettingsFiles files{dir.file("no-user"), dir.file("no-shared"), nullptr};
  EXPECT_EQ(ReadUserSetting(files, "Active", "Printer"), "");
  EXPECT_EQ(ReadSharedSetting(files, "Active", "Language"), "");
}

TEST(SettingsFiles, FailedWriteShowsOneMessageAndGoesOn) {
  test::TempDir dir;
  ui::HeadlessUi ui;
  // The shared folder does not exist, so writes there fail with reason 3. The user folder is the
  // temporary folder and works.
  SettingsFiles files{dir.path(), dir.file("shared-missing"), &ui};

  EXPECT_FALSE(WriteSharedSetting(files, section::kActive, key::kColourSet, "on"));

  ASSERT_EQ(ui.messages().size(), 1u);
  const ui::RecordedMessage& shown = ui.messages()[0];
  EXPECT_EQ(shown.text, "Failed to write to:- \r\n" + dir.path() +
                            "/shared-missing/Vellumarkf.ini\r\nError 3 - Path not found");
  EXPECT_EQ(shown.caption, "Vellumark");
  EXPECT_EQ(shown.icon, ui::MessageIcon::Error);
  EXPECT_EQ(shown.buttons, ui::MessageButtons::Ok);
  // The failed write must not create the missing folder.
  EXPECT_FALSE(test::FileExists(dir.file("shared-missing")));

  // The user file is unaffected and writes there still succeed silently.
  EXPECT_TRUE(WriteUserSetting(files, section::kActive, key::kTray, "AUTO"));
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(SettingsFiles, ReadOnlyFileShowsAccessDenied) {
  test::TempDir dir;
  ui::HeadlessUi ui;
  SettingsFiles files{dir.path(), dir.path(), &ui};
  test::WriteWholeFile(UserSettingsFile(files), "[Active]\r\nUnit=M\r\n");
  ASSERT_EQ(chmod(UserSettingsFile(files).c_str(), 0444), 0);

  EXPECT_FALSE(WriteUserSetting(files, section::kActive, key::kUnit, "I"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Failed to write to:- \r\n" + UserSettingsFile(files) +
                "\r\nError 5 - Access denied (read only?)");
  // The stored value is unchanged after the refused write.
  EXPECT_EQ(ReadUserSetting(files, section::kActive, key::kUnit), "M");
}

// A command that writes many keys to a broken file reports that file once, when it ends.
TEST(SettingsFiles, CollectedFailuresShowEachFileOnce) {
  test::TempDir dir;
  ui::HeadlessUi ui;
  test::MakeFolder(dir.file("user"));
  test::MakeFolder(dir.file("user/Vellumarkf.ini"));  // a folder where the file should be
  SettingsFiles files{dir.file("user"), dir.file("no-shared"), &ui};
  WriteFailureLog log;

  // Returns true when this call starts collecting. A call made while collecting returns false, and
  // its failures join the running collection.
  ASSERT_TRUE(CollectWriteFailures(files, log));
  WriteFailureLog inner;
  EXPECT_FALSE(CollectWriteFailures(files, inner)) << "a nested command joins the outer one";
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(WriteUserSetting(files, section::kActive, key::kTray, "AUTO"));
    EXPECT_FALSE(WriteSharedSetting(files, section::kActive, key::kColourSet, "on"));
  }
  EXPECT_TRUE(ui.messages().empty()) << "nothing shown while the command runs";

  // Shows one message per failing file, in the order the files first failed, and ends the
  // collection.
  ShowWriteFailures(files);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "Failed to write to:- \r\n" + UserSettingsFile(files) +
                                       "\r\nError 21 - Is a directory");
  EXPECT_EQ(ui.messages()[1].text, "Failed to write to:- \r\n" + SharedSettingsFile(files) +
                                       "\r\nError 3 - Path not found");

  // The next command starts afresh; outside any, each failure shows at once again.
  ASSERT_TRUE(CollectWriteFailures(files, log));
  WriteUserSetting(files, section::kActive, key::kTray, "AUTO");
  ShowWriteFailures(files);
  // The new collection held one failure and showed one message.
  EXPECT_EQ(ui.messages().size(), 3u);
  WriteUserSetting(files, section::kActive, key::kTray, "AUTO");
  // Outside a collection the failure was shown at once.
  EXPECT_EQ(ui.messages().size(), 4u);
}

TEST(SettingsFiles, FailureWithoutUiIsSilent) {
  test::TempDir dir;
  SettingsFiles files{dir.file("missing"), dir.file("missing"), nullptr};
  // With no UI, the failure shows only in the returned result.
  EXPECT_FALSE(WriteUserSetting(files, "Active", "Tray", "AUTO"));
}

TEST(SettingsFiles, WriteFailureReasons) {
  struct Case {
    int code;
    std::string reason;
  };
  const Case cases[] = {
      {2, "Error 2 - File not found"},
      {3, "Error 3 - Path not found"},
      {5, "Error 5 - Access denied (read only?)"},
      {19, "Error 19 - Write protected media"},
      // Other codes are system error numbers and carry the system's English words for them,
      // whatever the user's locale.
      {21, "Error 21 - Is a directory"},
      {27, "Error 27 - File too large"},
      {32, "Error 32 - Broken pipe"},
      {95, "Error 95 - Operation not supported"},
      // Disk full is a reason number like 3 and 5: errno 112 would be a wrong description.
      {112, "Error 112"},
      {0, "Error 0"},
  };
  for (const Case& c : cases) {
    // The heading, the path and the reason are joined with CRLF.
    EXPECT_EQ(WriteFailureMessage("/p/Vellumarkf.ini", c.code),
              "Failed to write to:- \r\n/p/Vellumarkf.ini\r\n" + c.reason);
  }
}

TEST(SettingsFiles, LenientNumbers) {
  struct Case {
    const char* text;
    double number;
    int rounded;
  };
  // Leading blanks are skipped and the longest numeric prefix is read. A sign counts only directly
  // before digits, so "- 4" is 0. LenientInt rounds halves to even: 2.5 gives 2, 3.5 gives 4, −2.5
  // gives −2 and .5 gives 0.
  const Case cases[] = {
      {" 50", 50, 50},        {"abc", 0, 0},        {"", 0, 0},
      {"\t 7x", 7, 7},        {"12abc", 12, 12},    {"-3.25", -3.25, -3},
      {"+2", 2, 2},           {"2.08", 2.08, 2},    {".5", 0.5, 0},
      {"5.", 5, 5},           {"2.5", 2.5, 2},      {"3.5", 3.5, 4},
      {"-2.5", -2.5, -2},     {"- 4", 0, 0},        {"1 000", 1, 1},
      {"x50", 0, 0},          {"-", 0, 0},
      // An exponent is part of the number when digits follow the letter.
      {"1E5", 100000, 100000}, {"2.5e-3", 0.0025, 0},  {"-1.5E+2", -150, -150},
      {" .5e1mm", 5, 5},       {"1E5E2", 100000, 100000}, {"12.5e1.5", 125, 125},
      {"3e", 3, 3},            {"4E+", 4, 4},          {"5e-x", 5, 5},
      {"e5", 0, 0},            {"0e999", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(LenientNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(LenientInt(c.text), c.rounded) << '"' << c.text << '"';
  }
}

TEST(SettingsFiles, LenientNumbersOutOfRangeStayDefined) {
  const std::string huge(400, '9');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_GT(LenientNumber(huge), 1e300);
  // Past the int range, LenientInt clamps to the int limits, so 99999999999 also gives the
  // maximum.
  EXPECT_EQ(LenientInt(huge), std::numeric_limits<int>::max());
  EXPECT_EQ(LenientInt("-" + huge), std::numeric_limits<int>::min());
  EXPECT_EQ(LenientInt("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(LenientNumber(tiny), 0.0);

  // The same through an exponent, however long.
  EXPECT_EQ(LenientNumber("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(LenientNumber("-0.0001E99999999999999999999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(LenientInt("2e10"), std::numeric_limits<int>::max());
  EXPECT_EQ(LenientNumber("1e-400"), 0.0);
  EXPECT_EQ(LenientNumber(huge + "e-99999999999999999999"), 0.0);
  // 1e-401 times 1E401 gives exactly 1.0, so the tiny value is not rounded to 0 before the
  // exponent applies.
  EXPECT_EQ(LenientNumber(tiny + "E401"), 1.0);
}

}  // namespace
}  // namespace vm::settings
