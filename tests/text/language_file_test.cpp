/*
 * Tests for loading language files, where each test packs or hand-writes a file into a temporary
 * program folder, calls LoadLanguageFile on a UiTextTable, then checks the slot texts, the
 * LanguageLoad outcome and the shared "Active"/"Language" setting. ValidateLanguageFile is checked
 * alongside: it returns 0 for a file that passes and 1 for one that fails. The cases show four
 * behaviours. A rejected file resets the table to English. An unknown header leaves the table as
 * it was. A missing or rejected file keeps whatever name was stored before. Only the head of a
 * regular file is ever read.
 */
#include "text/language_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "settings/settings_files.h"
#include "support/test_support.h"
#include "text/builtin_texts.h"
#include "text/language_codec.h"
#include "text/language_pack.h"

namespace vm::text {
namespace {

using namespace std::string_literals;

class LanguageFileTest : public ::testing::Test {
 protected:
  // Creates the user and shared folders inside settingsDir and hands them to files, and points
  // context.settings at files, so any name a load stores lands in this test's temporary settings.
  void SetUp() override {
    test::MakeFolder(settingsDir.file("user"));
    test::MakeFolder(settingsDir.file("shared"));
    files.userFolder = settingsDir.file("user");
    files.sharedFolder = settingsDir.file("shared");
    context.programFolder = programDir.path();
    context.settings = &files;
  }

  // Packs the entries in the given format, V2 unless another is asked for, and writes the result
  // under name in the program folder. A packing failure ends the test with the packer's error
  // text.
  void WriteLanguage(const std::string& name, const std::vector<SlotText>& entries,
                     LanguageFormat format = LanguageFormat::V2) {
    const PackResult packed = PackLanguageFile(entries, format);
    ASSERT_TRUE(packed.ok) << packed.error;
    test::WriteWholeFile(programDir.file(name), packed.file);
  }

  // Reads back the remembered language from the shared settings, letting a test see whether a load
  // changed it.
  std::string StoredLanguage() const {
    return settings::ReadSharedSetting(files, "Active", "Language");
  }
  void StoreLanguage(const std::string& name) {
    settings::WriteSharedSetting(files, "Active", "Language", name);
  }

  // A table as it would be after English was loaded, so kept slots are recognisable.
  static UiTextTable EnglishTable() {
    UiTextTable table;
    InstallDefaultTexts(table);
    // Turns the texts' line-break markers into CR LF, the form slot 132 has after any load.
    ConvertLineBreaks(table);
    return table;
  }

  // Holds the language files; context.programFolder points here.
  test::TempDir programDir;
  test::TempDir settingsDir;
  settings::SettingsFiles files;
  LanguageContext context;
};

// An empty name loads nothing but still fills the table with English, CR LF breaks included; slot
// 27 stays empty because the built-in texts never set it.
TEST_F(LanguageFileTest, EmptyNameGivesEnglishWithLineBreaksAndStoresNothing) {
  UiTextTable table;
  EXPECT_EQ(LoadLanguageFile(table, context, ""), LanguageLoad::Missing);
  EXPECT_EQ(UiText(table, 132), "Unable to Copy,\r\nPlease run with administrator permissions");
  EXPECT_EQ(UiText(table, 6), "OK");
  EXPECT_EQ(UiText(table, 27), "");
  // No shared settings file appears, so an empty name writes no setting at all.
  EXPECT_FALSE(test::FileExists(settings::SharedSettingsFile(files)));
}

TEST_F(LanguageFileTest, MissingFileGivesEnglishAndKeepsTheStoredName) {
  StoreLanguage("Gone.lang");
  UiTextTable table;
  EXPECT_EQ(LoadLanguageFile(table, context, "Gone.lang"), LanguageLoad::Missing);
  EXPECT_EQ(UiText(table, 5), "Cancel");
  // The missing file did not erase the stored name.
  EXPECT_EQ(StoredLanguage(), "Gone.lang");
}

TEST_F(LanguageFileTest, BuiltinTableIsCompleteWhereItShouldBe) {
  UiTextTable table;
  // Filling every slot with "x" first shows which slots InstallDefaultTexts writes: 70 to 74
  // become empty, while the listed gaps keep "x".
  for (auto& text : table.slots) text = "x";
  InstallDefaultTexts(table);
  for (int slot : {70, 71, 72, 73, 74}) EXPECT_EQ(table.slots[slot], "") << slot;
  for (int slot : {25, 27, 87, 167, 168, 169, 176, 177, 178, 220}) {
    EXPECT_EQ(table.slots[slot], "x") << slot;  // not set, so untouched
  }
  EXPECT_EQ(table.slots[29], "Print Utility For ZAR V711IR");
  EXPECT_EQ(table.slots[196], "Toner Set C");
  EXPECT_EQ(table.slots[198], "Please type a name for the paper size.");
  EXPECT_EQ(BuiltinTexts().size(), 202u);
  EXPECT_EQ(table.slots[205], "English");
  EXPECT_EQ(table.slots[201], "<<<<<  Not available yet   >>>>>");  // status lines of ours
  EXPECT_EQ(table.slots[202], "<<<<<     Print failed     >>>>>");
}

TEST_F(LanguageFileTest, V2FileWithUmlautsLoadsOverTheTableAndIsStored) {
  WriteLanguage("Deutsch.lang", {{6, "OK"},
                                 {5, "Abbrechen"},
                                 {9, "Schlie\u00DFen"},
                                 {132, "Kopieren nicht m\u00F6glich,\\nbitte als Administrator"},
                                 {200, "\u00C4\u00D6\u00DC"}});
  // Starting from the English table makes slot 8 show that slots the file does not name keep their
  // text.
  UiTextTable table = EnglishTable();
  EXPECT_EQ(LoadLanguageFile(table, context, "Deutsch.lang"), LanguageLoad::Loaded);
  EXPECT_EQ(UiText(table, 5), "Abbrechen");
  EXPECT_EQ(UiText(table, 9), "Schlie\u00DFen");
  // The escaped "\\n" in the file text arrives as CR LF, just like the built-in texts.
  EXPECT_EQ(UiText(table, 132), "Kopieren nicht m\u00F6glich,\r\nbitte als Administrator");
  EXPECT_EQ(UiText(table, 200), "\u00C4\u00D6\u00DC");
  EXPECT_EQ(UiText(table, 8), "Close");  // not named by the file: kept
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");
  EXPECT_EQ(ValidateLanguageFile(programDir.path(), "Deutsch.lang"), 0);
}

TEST_F(LanguageFileTest, V1FileLoadsInWindows1252) {
  WriteLanguage("Fr.lang", {{6, "D'accord"}, {7, "Quitter \u00E0 \u20AC"}}, LanguageFormat::V1);
  // The header line is 26 characters, and with CR LF that makes 28.
  EXPECT_EQ(test::ReadWholeFile(programDir.file("Fr.lang")).substr(0, 28),
            "Vellumark Language file V1\r\n");
  UiTextTable table = EnglishTable();
  EXPECT_EQ(LoadLanguageFile(table, context, "Fr.lang"), LanguageLoad::Loaded);
  EXPECT_EQ(UiText(table, 6), "D'accord");
  // Both "à" and "€" survive the Windows-1252 round trip.
  EXPECT_EQ(UiText(table, 7), "Quitter \u00E0 \u20AC");
}

TEST_F(LanguageFileTest, ChangedBodyFailsTheCheckAndFallsBackToEnglish) {
  WriteLanguage("Deutsch.lang", {{5, "Abbrechen"}, {6, "Jawohl"}});
  std::string file = test::ReadWholeFile(programDir.file("Deutsch.lang"));
  // The body starts right after the first CR LF; adding 5 picks its sixth character. Flipping it
  // between 'A' and 'B' changes the body while the old integrity line stays, so the check must
  // fail.
  const std::size_t bodyAt = file.find("\r\n") + 2 + 5;
  file[bodyAt] = file[bodyAt] == 'A' ? 'B' : 'A';
  test::WriteWholeFile(programDir.file("Deutsch.lang"), file);
  StoreLanguage("Deutsch.lang");

  EXPECT_EQ(ValidateLanguageFile(programDir.path(), "Deutsch.lang"), 1);
  UiTextTable table;
  // A leftover "Ja" proves that a rejection resets slot 6 to English rather than leaving earlier
  // text.
  table.slots[6] = "Ja";
  EXPECT_EQ(LoadLanguageFile(table, context, "Deutsch.lang"), LanguageLoad::Rejected);
  EXPECT_EQ(UiText(table, 6), "OK");
  EXPECT_EQ(UiText(table, 132), "Unable to Copy,\r\nPlease run with administrator permissions");
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");

  // With a different name stored, a second rejected load must not overwrite it.
  StoreLanguage("Old.lang");
  LoadLanguageFile(table, context, "Deutsch.lang");
  EXPECT_EQ(StoredLanguage(), "Old.lang");
}

TEST_F(LanguageFileTest, UnknownHeaderAppliesNothingButIsStored) {
  // A body that, as the line-ending test shows, sets slot 6 to "Ja"; here it sits under a V3
  // header with a matching integrity line.
  const std::string body = EncodeBase64("\0\6Ja"s);
  test::WriteWholeFile(programDir.file("V3.lang"), "Vellumark Language file V3\r\n" + body +
                                                       "\r\n" + IntegrityLine(body) + "\r\n");
  UiTextTable table = EnglishTable();
  // A well-formed file of an unknown version applies nothing, yet its name is still stored.
  EXPECT_EQ(LoadLanguageFile(table, context, "V3.lang"), LanguageLoad::UnknownHeader);
  EXPECT_EQ(UiText(table, 6), "OK");
  EXPECT_EQ(StoredLanguage(), "V3.lang");
}

TEST_F(LanguageFileTest, LineEndsMayBeLfAndTheLastOneMayBeMissing) {
  const std::string body = EncodeBase64("\0\6Ja"s);
  // Each pass writes the file without a line end after the integrity line.
  for (const std::string& ending : {"\n"s, "\r\n"s}) {
    test::WriteWholeFile(programDir.file("Ja.lang"), "Vellumark Language file V1" + ending + body +
                                                         ending + IntegrityLine(body));
    UiTextTable table = EnglishTable();
    EXPECT_EQ(LoadLanguageFile(table, context, "Ja.lang"), LanguageLoad::Loaded);
    EXPECT_EQ(UiText(table, 6), "Ja");
  }
}

TEST_F(LanguageFileTest, BrokenFilesNeverCrashAndGiveEnglish) {
  // Body and integrity line that agree but carry nonsense are applied as far as they go.
  const std::string truncatedBody = EncodeBase64("\0\6Jawohl"s).substr(0, 7);
  const std::string junkBody = "\x01\xFE*&^% \t\x7F";
  std::string binary;
  // 3000 bytes of varied values with no usable line structure.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 7919) % 256);

  struct Case {
    const char* what;
    std::string contents;
    int validity;  // what ValidateLanguageFile says
  };
  const std::vector<Case> cases = {
      {"empty file", "", 1},
      {"header only", "Vellumark Language file V2\r\n", 1},
      {"wrong checksum", "Vellumark Language file V2\r\nAAYASgBhAA==\r\n>>>123<<<\r\n", 1},
      {"integrity line of another body",
       "Vellumark Language file V2\r\nAAYASgBhAA==\r\n" + IntegrityLine("AAYASgBhAB==") + "\r\n",
       1},
      {"binary junk", binary, 1},
      {"truncated body, matching line",
       "Vellumark Language file V2\r\n" + truncatedBody + "\r\n" + IntegrityLine(truncatedBody), 0},
      {"non-Base64 body, matching line",
       "Vellumark Language file V2\r\n" + junkBody + "\r\n" + IntegrityLine(junkBody), 0},
      {"body longer than the cap",
       "Vellumark Language file V2\r\n" + std::string(kMaxLanguageLineBytes + 1, 'A') +
           "\r\n>>>0<<<",
       1},
  };
  for (const Case& c : cases) {
    test::WriteWholeFile(programDir.file("Bad.lang"), c.contents);
    EXPECT_EQ(ValidateLanguageFile(programDir.path(), "Bad.lang"), c.validity) << c.what;
    UiTextTable table;
    const LanguageLoad outcome = LoadLanguageFile(table, context, "Bad.lang");
    // The outcome is Rejected exactly when validation fails, and then slot 6 must read English.
    EXPECT_EQ(outcome == LanguageLoad::Rejected, c.validity == 1) << c.what;
    if (c.validity == 1) {
      EXPECT_EQ(UiText(table, 6), "OK") << c.what;
    }
  }
}

// Only the three lines are read, and only from a regular file: neither a pipe under a language's
// name nor a file of a gigabyte holds the program up.
TEST_F(LanguageFileTest, OnlyTheHeadOfARegularFileIsRead) {
  const std::string pipe = programDir.file("Pipe.lang");
  // A named pipe under a language name: ReadLanguageFileLines gives no lines for it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ReadLanguageFileLines(pipe).has_value());

  constexpr off_t kGigabyte = off_t{1} << 30;  // sparse: costs no disk
  WriteLanguage("Long.lang", {{6, "Ja"}});
  // Extends the packed file to a gigabyte of trailing zeros; it still loads, since only its first
  // lines are read.
  ASSERT_EQ(truncate(programDir.file("Long.lang").c_str(), kGigabyte), 0);
  UiTextTable table;
  EXPECT_EQ(LoadLanguageFile(table, context, "Long.lang"), LanguageLoad::Loaded);
  EXPECT_EQ(UiText(table, 6), "Ja");

  test::WriteWholeFile(programDir.file("Zeros.lang"), "");
  ASSERT_EQ(truncate(programDir.file("Zeros.lang").c_str(), kGigabyte), 0);
  // A file of only zeros has no header and is rejected, and slot 6 goes back from "Ja" to "OK".
  EXPECT_EQ(LoadLanguageFile(table, context, "Zeros.lang"), LanguageLoad::Rejected);
  EXPECT_EQ(UiText(table, 6), "OK");
}

TEST_F(LanguageFileTest, NamesAreFileNamesInTheProgramFolderMatchedWithoutCase) {
  // The file is written in lower case, yet the mixed-case name finds it.
  WriteLanguage("deutsch.lang", {{6, "Ja"}});
  UiTextTable table;
  EXPECT_EQ(LoadLanguageFile(table, context, "Deutsch.lang"), LanguageLoad::Loaded);
  EXPECT_EQ(UiText(table, 6), "Ja");
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");  // the name asked for, as the dialog compares it

  // A path is not a language name, even when it leads to a valid file.
  test::MakeFolder(programDir.file("sub"));
  WriteLanguage("sub/Other.lang", {{6, "Nein"}});
  // A name with a folder in it is Missing for the loader and fails validation; a folder name fails
  // validation too.
  EXPECT_EQ(LoadLanguageFile(table, context, "sub/Other.lang"), LanguageLoad::Missing);
  EXPECT_EQ(ValidateLanguageFile(programDir.path(), "sub/Other.lang"), 1);
  EXPECT_EQ(ValidateLanguageFile(programDir.path(), "sub"), 1);  // a folder
}

TEST_F(LanguageFileTest, ModelNameReplacesThePlaceholderInTheTitle) {
  WriteLanguage("Deutsch.lang", {{29, "Druckprogramm f\u00FCr ZAR V711IR"}});
  struct Case {
    std::string name;
    std::string model;
    std::string title;
  };
  // Slot 29's "V711IR" is replaced by context.modelName, and an empty model leaves the title as it
  // is. "V711IR-X" shows the replacement happens once.
  const std::vector<Case> cases = {
      {"", "ES9420WT", "Print Utility For ZAR ES9420WT"},
      {"", "", "Print Utility For ZAR V711IR"},
      {"Deutsch.lang", "920WT", "Druckprogramm f\u00FCr ZAR 920WT"},
      {"", "V711IR-X", "Print Utility For ZAR V711IR-X"},  // the model may contain the placeholder
  };
  for (const Case& c : cases) {
    context.modelName = c.model;
    UiTextTable table;
    // The result is ignored: even a Missing load for an empty name applies the model to the
    // English title.
    LoadLanguageFile(table, context, c.name);
    EXPECT_EQ(UiText(table, 29), c.title) << c.model;
  }
}

TEST_F(LanguageFileTest, WithoutSettingsNothingIsStored) {
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  // Without settings the load still succeeds, but no shared settings file is written.
  context.settings = nullptr;
  UiTextTable table;
  EXPECT_EQ(LoadLanguageFile(table, context, "Deutsch.lang"), LanguageLoad::Loaded);
  EXPECT_FALSE(test::FileExists(settings::SharedSettingsFile(files)));
}

}  // namespace
}  // namespace vm::text
