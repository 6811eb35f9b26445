// The language-selection dialog: lists the valid language files of the program folder and loads
// the one the user picks.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/window.h"
#include "text/language_file.h"
#include "text/ui_text_table.h"

namespace vm::text {

namespace language_dialog_id {
inline constexpr int kLabel = 1;
inline constexpr int kList = 2;
inline constexpr int kOk = 3;
inline constexpr int kCancel = 4;
}  // namespace language_dialog_id

// At most this many ".lang" files of the program folder are looked at for the list.
inline constexpr int kMaxLanguageFilesScanned = 30;

struct LanguageEntry {
  std::string shown;     // what the list shows, e.g. "Deutsch"
  std::string fileName;  // the file it stands for, e.g. "deutsch.lang"; empty: the built-in texts
};

// The slot of the built-in texts' entry in the list ("English").
inline constexpr int kBuiltinLanguageSlot = 205;

// The list entries: for each of the first kMaxLanguageFilesScanned ".lang" files (in name order)
// that passes its check, the name before its first "." with only the first letter upper-case.
// A name that would show twice (deutsch.lang, DEUTSCH.lang) is listed once.
std::vector<LanguageEntry> ListLanguages(const std::string& programFolder);

// What the dialog lists: the built-in texts first, under slot kBuiltinLanguageSlot, then the
// files of ListLanguages. A file showing under the same name stands in for the built-in entry,
// so one name never means two things.
std::vector<LanguageEntry> DialogLanguages(const UiTextTable& table,
                                           const std::string& programFolder);

// The dialog as a control table; captions come from `table`, which must outlive the result.
ui::WindowForm LanguageDialogForm(const UiTextTable& table);

// Acts on the language the user accepted (`chosen` is a list entry, empty when none is
// selected): the built-in entry installs the English texts and empties the stored choice;
// otherwise loads chosen + ".lang", or the listed file when its name has more dots than that.
// Returns true when texts were installed, so the main window must be rebuilt.
bool ApplyLanguageChoice(UiTextTable& table, const LanguageContext& context,
                         const std::string& chosen);

// Runs the dialog modally; true when a language was applied and the main window must be rebuilt.
bool LanguageDialog(ui::Ui& ui, UiTextTable& table, const LanguageContext& context);

}  // namespace vm::text
