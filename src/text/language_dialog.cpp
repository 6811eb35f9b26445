#include "text/language_dialog.h"

#include <algorithm>
#include <filesystem>

#include "settings/settings_keys.h"
#include "text/builtin_texts.h"
#include "text/utf8_text.h"

namespace vm::text {

namespace {

namespace fs = std::filesystem;
namespace id = language_dialog_id;

constexpr int kDialogTitleSlot = 80;
constexpr int kPromptSlot = 81;
constexpr int kOkSlot = 6;
constexpr int kCancelSlot = 5;

// Dialog geometry in pixels.
constexpr int kDialogWidth = 260;
constexpr int kDialogHeight = 240;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 12;

bool HasLanguageExtension(const std::string& fileName) {
  return fileName.size() > kLanguageFileExtension.size() &&
         EqualsIgnoringCase(fileName.substr(fileName.size() - kLanguageFileExtension.size()),
                            kLanguageFileExtension);
}

// The text before the first ".", which names a language both in file names and in the setting.
std::string NameStem(const std::string& name) { return name.substr(0, name.find('.')); }

std::string StoredLanguage(const LanguageContext& context) {
  if (context.settings == nullptr) return {};
  return settings::ReadSharedSetting(*context.settings, settings::section::kActive,
                                     settings::key::kLanguage);
}

void FillList(ui::Window& window, const UiTextTable& table, const LanguageContext& context) {
  const std::vector<LanguageEntry> languages = DialogLanguages(table, context.programFolder);
  window.clearItems(id::kList);
  for (const LanguageEntry& language : languages) window.addItem(id::kList, language.shown);
  if (languages.empty()) return;

  // With no language stored (the built-in texts in force) the built-in entry, which comes
  // first, is selected; so is it when the stored file matches no entry.
  const std::string stored = NameStem(StoredLanguage(context));
  int selected = 0;
  for (std::size_t i = 0; i < languages.size() && !stored.empty(); ++i) {
    if (StartsWithIgnoringCase(languages[i].shown, stored)) {
      selected = static_cast<int>(i);
      break;
    }
  }
  window.select(id::kList, selected);
}

}  // namespace

std::vector<LanguageEntry> ListLanguages(const std::string& programFolder) {
  // Name order, so which files fall under the cap does not depend on the file system.
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(programFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kindError;
    const std::string fileName = it->path().filename().string();
    if (HasLanguageExtension(fileName) && !it->is_directory(kindError)) files.push_back(fileName);
  }
  std::sort(files.begin(), files.end());
  if (files.size() > static_cast<std::size_t>(kMaxLanguageFilesScanned)) {
    files.resize(kMaxLanguageFilesScanned);
  }

  std::vector<LanguageEntry> languages;
  for (const std::string& fileName : files) {
    // A name starting with "." would show as an empty entry, which means "no languages".
    if (NameStem(fileName).empty() || ValidateLanguageFile(programFolder, fileName) != 0) continue;
    std::string shown = CapitaliseFirst(NameStem(fileName));
    const bool listed =
        std::any_of(languages.begin(), languages.end(),
                    [&](const LanguageEntry& entry) { return entry.shown == shown; });
    if (!listed) languages.push_back({std::move(shown), fileName});
  }
  return languages;
}

std::vector<LanguageEntry> DialogLanguages(const UiTextTable& table,
                                           const std::string& programFolder) {
  std::string builtin = UiText(table, kBuiltinLanguageSlot);
  if (builtin.empty()) {
    // A language file that leaves the slot out must not make the way back an invisible entry.
    for (const BuiltinText& text : BuiltinTexts()) {
      if (text.slot == kBuiltinLanguageSlot) builtin = std::string(text.text);
    }
  }
  std::vector<LanguageEntry> languages = ListLanguages(programFolder);
  const bool fileShownAlike =
      std::any_of(languages.begin(), languages.end(),
                  [&](const LanguageEntry& entry) { return entry.shown == builtin; });
  if (!fileShownAlike) languages.insert(languages.begin(), {std::move(builtin), ""});
  return languages;
}

ui::WindowForm LanguageDialogForm(const UiTextTable& table) {
  using ui::ControlKind;
  const int innerWidth = kDialogWidth - 2 * kMargin;
  const int buttonsY = kDialogHeight - kMargin - kButtonHeight;
  const int okX = (kDialogWidth - 2 * kButtonWidth - kButtonGap) / 2;
  const int listY = kMargin + 20 + 6;

  ui::WindowForm form;
  form.title = UiText(table, kDialogTitleSlot);
  form.width = kDialogWidth;
  form.height = kDialogHeight;
  form.slotText = [&table](int slot) { return UiText(table, slot); };
  form.controls = {
      {ControlKind::Label, id::kLabel, kPromptSlot, "", kMargin, kMargin, innerWidth, 20},
      {ControlKind::ListBox, id::kList, ui::kNoSlot, "", kMargin, listY, innerWidth,
       buttonsY - kMargin - listY},
      {ControlKind::PushButton, id::kOk, kOkSlot, "", okX, buttonsY, kButtonWidth, kButtonHeight,
       ui::style::kDefault},
      {ControlKind::PushButton, id::kCancel, kCancelSlot, "", okX + kButtonWidth + kButtonGap,
       buttonsY, kButtonWidth, kButtonHeight},
  };
  return form;
}

bool ApplyLanguageChoice(UiTextTable& table, const LanguageContext& context,
                         const std::string& chosen) {
  // An equal name, not a name merely contained in the stored one: "English" must still be
  // choosable while "English-us.lang" is in force.
  const std::string stored = StoredLanguage(context);
  if (EqualsIgnoringCase(chosen, NameStem(stored))) return false;
  const std::vector<LanguageEntry> listed = DialogLanguages(table, context.programFolder);
  const auto entry = std::find_if(listed.begin(), listed.end(),
                                  [&](const LanguageEntry& e) { return e.shown == chosen; });
  const bool builtin = entry != listed.end() && entry->fileName.empty();
  if (chosen.empty() || builtin) {
    if (builtin && stored.empty()) return false;  // the built-in texts are in force already
    // Loading the empty name installs the English texts with the line breaks and the model
    // name in the title; the emptied setting makes the next start use them too.
    LoadLanguageFile(table, context, "");
    if (context.settings != nullptr) {
      settings::WriteSharedSetting(*context.settings, settings::section::kActive,
                                   settings::key::kLanguage, "");
    }
    return true;
  }
  std::string fileName = chosen + std::string(kLanguageFileExtension);
  if (!FindLanguageFile(context.programFolder, fileName)) {
    // "italiano.v2.lang" is listed as "Italiano", but "Italiano.lang" does not exist.
    for (const LanguageEntry& entry : ListLanguages(context.programFolder)) {
      if (entry.shown == chosen) {
        fileName = entry.fileName;
        break;
      }
    }
  }
  LoadLanguageFile(table, context, fileName);
  return true;
}

bool LanguageDialog(ui::Ui& ui, UiTextTable& table, const LanguageContext& context) {
  bool applied = false;
  auto accept = [&](ui::Window& window) {
    applied = ApplyLanguageChoice(table, context, ui::SelectedItem(window, id::kList));
    window.close(applied ? 1 : 0);
  };
  const ui::Handler handler = [&](ui::Window& window, const ui::Event& event) {
    switch (event.kind) {
      case ui::EventKind::Init:
        FillList(window, table, context);
        break;
      case ui::EventKind::Click:
        if (event.id == id::kOk) accept(window);
        if (event.id == id::kCancel) window.close(0);
        break;
      case ui::EventKind::DoubleClick:
        if (event.id == id::kList) accept(window);
        break;
      case ui::EventKind::Enter:
        accept(window);
        break;
      default:
        break;
    }
  };
  ui.runModal(LanguageDialogForm(table), handler);
  return applied;
}

}  // namespace vm::text
