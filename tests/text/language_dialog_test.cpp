/*
 * Tests the language selection dialog through a headless UI. The fixture writes packed V2 language
 * files into a temporary program folder and keeps the stored choice in a temporary shared settings
 * file. Each table starts from the built-in English texts with line breaks converted. Run queues a
 * script for the dialog's window that records the list, selection and title, may choose an entry,
 * and then clicks a button. The tests expect LanguageDialog to return true when it puts a
 * different language in force and false otherwise.
 */
#include "text/language_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless_ui.h"
#include "settings/settings_files.h"
#include "support/test_support.h"
#include "text/language_pack.h"

namespace vm::text {
namespace {

namespace id = language_dialog_id;

class LanguageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared folder must exist before the stored language is read or written.
    test::MakeFolder(settingsDir.file("shared"));
    files.userFolder = settingsDir.path();
    files.sharedFolder = settingsDir.file("shared");
    context.programFolder = programDir.path();
    context.settings = &files;
    // The conversion turns each backslash-n into CRLF, the same form that restoring English in the
    // dialog produces, as slot 132 shows below.
    InstallDefaultTexts(table);
    ConvertLineBreaks(table);
  }

  void WriteLanguage(const std::string& name, const std::vector<SlotText>& entries) {
    const PackResult packed = PackLanguageFile(entries, LanguageFormat::V2);
    ASSERT_TRUE(packed.ok) << packed.error;
    test::WriteWholeFile(programDir.file(name), packed.file);
  }
  void WriteBroken(const std::string& name) {
    // The header is a correct V2 header, but the loader does not accept the body with this
    // integrity line, so such a file is left out of the list.
    test::WriteWholeFile(programDir.file(name),
                         "Vellumark Language file V2\r\nAAYA\r\n>>>1<<<\r\n");
  }

  std::string StoredLanguage() const {
    return settings::ReadSharedSetting(files, "Active", "Language");
  }
  void StoreLanguage(const std::string& name) {
    settings::WriteSharedSetting(files, "Active", "Language", name);
  }

  // Runs the dialog, choosing `item` (when not empty) and then clicking `button`; records what
  // the list showed and which entry was selected when the dialog opened.
  bool Run(const std::string& item, int button) {
    // The script is queued before LanguageDialog is called, and the headless UI runs it on the
    // window that the dialog opens.
    ui.expectWindow([&](ui::HeadlessWindow& w) {
      shownItems = w.items(id::kList);
      // The selection is read before choosing, so shownSelection is the entry the dialog
      // preselected.
      shownSelection = ui::SelectedItem(w, id::kList);
      shownTitle = w.title();
      if (!item.empty()) {
        EXPECT_TRUE(w.choose(id::kList, item)) << item;
      }
      EXPECT_TRUE(w.click(button));
      EXPECT_FALSE(w.isOpen());
    });
    return LanguageDialog(ui, table, context);
  }

  test::TempDir programDir;
  test::TempDir settingsDir;
  settings::SettingsFiles files;
  LanguageContext context;
  UiTextTable table;
  ui::HeadlessUi ui;
  std::vector<std::string> shownItems;
  std::string shownSelection;
  std::string shownTitle;
};

TEST_F(LanguageDialogTest, ListsValidFilesByCapitalisedNameAndSelectsTheStoredOne) {
  WriteLanguage("deutsch.lang", {{6, "Ja"}});
  WriteLanguage("FRANCAIS.Lang", {{6, "Oui"}});
  WriteLanguage("DEUTSCH.lang", {{6, "Ja"}});  // shows as the same entry
  WriteLanguage("italiano.v2.lang", {{6, "S\u00EC"}});
  // Capitalisation goes beyond ASCII, so ÉCRAN is listed as Écran.
  WriteLanguage("\u00C9CRAN.lang", {{6, "?"}});
  WriteLanguage("notes.txt", {{6, "x"}});
  WriteLanguage(".hidden.lang", {{6, "x"}});
  WriteBroken("Broken.lang");
  test::MakeFolder(programDir.file("Folder.lang"));
  StoreLanguage("francais.lang");

  EXPECT_FALSE(Run("", id::kCancel));
  // English comes first, then one entry per file, named by the text before the first dot with only
  // its first letter capital. Other extensions, hidden names, the broken file and the folder are
  // left out.
  EXPECT_EQ(shownItems,
            (std::vector<std::string>{"English", "Deutsch", "Francais", "Italiano", "\u00C9cran"}));
  // The stored file name is matched without regard to case to pick the selected entry.
  EXPECT_EQ(shownSelection, "Francais");
  EXPECT_EQ(shownTitle, "Language Selection");
  ASSERT_EQ(ui.windows().size(), 1u);
  EXPECT_EQ(ui.windows()[0].texts.at(id::kOk), "OK");
  EXPECT_EQ(ui.windows()[0].texts.at(id::kLabel), "Select language from the list");
  EXPECT_EQ(StoredLanguage(), "francais.lang");
}

TEST_F(LanguageDialogTest, WithoutAStoredMatchTheBuiltInEntryIsSelected) {
  // A stored file that is gone left the program in English, which is the first entry.
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  WriteLanguage("Francais.lang", {{6, "Oui"}});
  // A stored name without a file and an empty stored name both select the English entry.
  for (const char* stored : {"Klingon.lang", ""}) {
    StoreLanguage(stored);
    Run("", id::kCancel);
    EXPECT_EQ(shownSelection, "English") << stored;
  }
}

TEST_F(LanguageDialogTest, TheBuiltInEnglishIsOfferedBackAfterAnotherLanguage) {
  WriteLanguage("Deutsch.lang", {{6, "Ja"}, {80, "Sprachauswahl"}, {205, "Englisch"}});
  EXPECT_TRUE(Run("Deutsch", id::kOk));
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");

  // Listed under the current language's name for it.
  EXPECT_FALSE(Run("", id::kCancel));
  // The built-in entry now takes its name from the German table, and the stored name still selects
  // Deutsch.
  EXPECT_EQ(shownItems, (std::vector<std::string>{"Englisch", "Deutsch"}));
  EXPECT_EQ(shownSelection, "Deutsch");

  // Going back to English restores the built-in texts and stores an empty name, which the next Run
  // treats as English in force.
  EXPECT_TRUE(Run("Englisch", id::kOk));
  EXPECT_EQ(UiText(table, 6), "OK");
  EXPECT_EQ(UiText(table, 80), "Language Selection");
  EXPECT_EQ(StoredLanguage(), "");

  EXPECT_FALSE(Run("English", id::kOk));  // in force already: nothing to rebuild
  EXPECT_EQ(shownItems, (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_EQ(shownSelection, "English");
}

TEST_F(LanguageDialogTest, ALanguageFileLeavingTheEntryOutStillShowsEnglish) {
  StoreLanguage("Deutsch.lang");
  // With the built-in entry's slot emptied, the list still falls back to the word English.
  table.slots[kBuiltinLanguageSlot].clear();
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  EXPECT_FALSE(Run("", id::kCancel));
  EXPECT_EQ(shownItems, (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_TRUE(Run("English", id::kOk));
  EXPECT_EQ(StoredLanguage(), "");
}

TEST_F(LanguageDialogTest, LooksAtNoMoreThanThirtyFiles) {
  // Thirty-five files in name order; the first is broken and still counts towards the thirty.
  for (int i = 0; i < 35; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "l%02d.lang", i);
    if (i == 0) {
      WriteBroken(name);
    } else {
      WriteLanguage(name, {{6, name}});
    }
  }
  // Only l00 to l29 are examined, and l00 fails its check, which leaves 29 entries, shown as L01
  // to L29.
  const std::vector<LanguageEntry> languages = ListLanguages(programDir.path());
  ASSERT_EQ(languages.size(), 29u);
  EXPECT_EQ(languages.front().shown, "L01");
  EXPECT_EQ(languages.front().fileName, "l01.lang");
  EXPECT_EQ(languages.back().shown, "L29");
}

TEST_F(LanguageDialogTest, ChoosingTheLanguageInForceChangesNothing) {
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  WriteLanguage("Francais.lang", {{6, "Oui"}});
  StoreLanguage("Deutsch.lang");
  // The table already shows the stored language, so OK on it must leave every slot and the stored
  // name alone.
  table.slots[6] = "Ja";
  const UiTextTable before = table;

  EXPECT_FALSE(Run("Deutsch", id::kOk));
  EXPECT_EQ(table.slots, before.slots);
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");
}

TEST_F(LanguageDialogTest, ChoosingAnotherLanguageLoadsAndStoresIt) {
  WriteLanguage("deutsch.lang", {{6, "Ja"}, {5, "Abbrechen"}, {80, "Sprachauswahl"}});
  WriteLanguage("Francais.lang", {{6, "Oui"}});
  StoreLanguage("Francais.lang");

  EXPECT_TRUE(Run("Deutsch", id::kOk));
  EXPECT_EQ(UiText(table, 6), "Ja");
  EXPECT_EQ(UiText(table, 80), "Sprachauswahl");
  // Slot 7 is absent from the file, so it keeps its English text.
  EXPECT_EQ(UiText(table, 7), "Exit");
  EXPECT_EQ(StoredLanguage(), "Deutsch.lang");

  // The next time the dialog opens, it is the language in force.
  EXPECT_FALSE(Run("Deutsch", id::kOk));
  EXPECT_EQ(shownSelection, "Deutsch");
  // The reopened dialog takes its title from slot 80 of the loaded table.
  EXPECT_EQ(shownTitle, "Sprachauswahl");
}

TEST_F(LanguageDialogTest, AFileNameWithMoreDotsLoadsTheListedFile) {
  WriteLanguage("italiano.v2.lang", {{6, "S\u00EC"}});
  EXPECT_TRUE(Run("Italiano", id::kOk));
  EXPECT_EQ(UiText(table, 6), "S\u00EC");
  // The full file name is stored, extra dots included, and choosing it again is recognised as the
  // language in force.
  EXPECT_EQ(StoredLanguage(), "italiano.v2.lang");
  EXPECT_FALSE(Run("Italiano", id::kOk));
}

TEST_F(LanguageDialogTest, ALanguageWhoseNameIsPartOfTheStoredOneCanStillBeChosen) {
  WriteLanguage("English.lang", {{6, "Okay"}});
  WriteLanguage("English-us.lang", {{6, "OK!"}});
  StoreLanguage("English-us.lang");
  // Choosing English loads English.lang even though its name begins the stored English-us.lang.
  EXPECT_TRUE(Run("English", id::kOk));
  EXPECT_EQ(UiText(table, 6), "Okay");
  EXPECT_EQ(StoredLanguage(), "English.lang");
}

TEST_F(LanguageDialogTest, CancelAndCloseBoxChangeNothing) {
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  EXPECT_FALSE(Run("Deutsch", id::kCancel));
  EXPECT_EQ(UiText(table, 6), "OK");
  EXPECT_EQ(StoredLanguage(), "");

  // Closing the window with its close box is handled like Cancel.
  ui.expectWindow([](ui::HeadlessWindow& w) { w.closeBox(); });
  EXPECT_FALSE(LanguageDialog(ui, table, context));
  EXPECT_EQ(StoredLanguage(), "");
}

TEST_F(LanguageDialogTest, DoubleClickAcceptsLikeOk) {
  WriteLanguage("Deutsch.lang", {{6, "Ja"}});
  ui.expectWindow([](ui::HeadlessWindow& w) {
    ASSERT_TRUE(w.choose(id::kList, "Deutsch"));
    // A double-click on the list accepts the chosen entry and closes the dialog, as OK does.
    w.doubleClick(id::kList);
    EXPECT_FALSE(w.isOpen());
  });
  EXPECT_TRUE(LanguageDialog(ui, table, context));
  EXPECT_EQ(UiText(table, 6), "Ja");
}

TEST_F(LanguageDialogTest, WithNoFilesLeftEnglishIsChosenWhenAnotherLanguageIsStored) {
  StoreLanguage("Deutsch.lang");  // its file is gone
  // The model name is filled into slot 29 when the built-in texts are restored.
  context.modelName = "920WT";
  table.slots[6] = "Ja";
  table.slots[132] = "zwei\\nZeilen";
  // With no files, English is the only entry and is selected. OK still switches to it because the
  // stored name says Deutsch.
  EXPECT_TRUE(Run("", id::kOk));
  EXPECT_EQ(shownItems, std::vector<std::string>{"English"});
  EXPECT_EQ(StoredLanguage(), "");
  EXPECT_EQ(UiText(table, 6), "OK");
  // The restored texts have their backslash-n converted to CRLF again.
  EXPECT_EQ(UiText(table, 132), "Unable to Copy,\r\nPlease run with administrator permissions");
  EXPECT_EQ(UiText(table, 29), "Print Utility For ZAR 920WT");

  StoreLanguage("");
  // With the stored name now empty, English counts as in force, so OK returns false.
  EXPECT_FALSE(Run("", id::kOk));  // English is already in force
}

}  // namespace
}  // namespace vm::text
