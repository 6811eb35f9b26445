// Language files: three lines (header, Base64 body, integrity line) in the program folder that
// replace texts of the UI text table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::text {

inline constexpr std::string_view kLanguageHeaderV1 = "Vellumark Language file V1";
inline constexpr std::string_view kLanguageHeaderV2 = "Vellumark Language file V2";
inline constexpr std::string_view kLanguageFileExtension = ".lang";

// A line longer than this (bytes) makes the file fail its check; real bodies are a few KiB, so
// the cap only keeps a huge or binary file from filling memory.
inline constexpr std::size_t kMaxLanguageLineBytes = 4u << 20;

// The model placeholder in the title text (slot 29) that the configured model name replaces.
inline constexpr int kTitleSlot = 29;
inline constexpr std::string_view kTitleModelPlaceholder = "V711IR";

struct LanguageContext {
  std::string programFolder;                          // where the .lang files are
  const settings::SettingsFiles* settings = nullptr;  // null: the choice is not stored
  std::string modelName;                              // empty: slot 29 keeps its model name
};

struct LanguageFileLines {
  std::string header;
  std::string body;
  std::string integrity;
};

// The path of the language file `name` in `programFolder`. When no file has exactly that name,
// a file whose name differs only in case is taken, as the list shows names in a fixed case.
// nullopt for a missing file, an empty name or a name that is not a plain file name.
std::optional<std::string> FindLanguageFile(const std::string& programFolder,
                                            const std::string& name);

// The first three lines; LF or CR LF ends a line and a missing line reads as empty. nullopt when
// the file cannot be read or a line is longer than kMaxLanguageLineBytes.
std::optional<LanguageFileLines> ReadLanguageFileLines(const std::string& path);

enum class LanguageLoad {
  Loaded,         // header V1 or V2, texts applied, choice stored
  UnknownHeader,  // check passed, nothing applied, choice stored
  Missing,        // no such file: English installed, choice not stored
  Rejected,       // unreadable or integrity line wrong: English installed, choice not stored
};

// Loads the language file `name` over the table (or the English texts when it is missing or
// fails its check), then turns backslash-n into line breaks and puts the model name in slot 29.
LanguageLoad LoadLanguageFile(UiTextTable& table, const LanguageContext& context,
                              const std::string& name);

// 0 when the file's integrity line matches its body, 1 otherwise (a missing file included).
int ValidateLanguageFile(const std::string& programFolder, const std::string& name);

}  // namespace vm::text
