#include "text/language_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "settings/settings_keys.h"
#include "text/language_codec.h"
#include "text/utf8_text.h"

namespace vm::text {

namespace {

namespace fs = std::filesystem;

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A language is named by a file name in the program folder, never by a path.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Reads one line into `line`; false when the line is longer than the cap.
bool ReadCappedLine(std::streambuf& in, std::string& line) {
  line.clear();
  for (;;) {
    const int c = in.sbumpc();
    if (c == std::char_traits<char>::eof() || c == '\n') break;
    if (line.size() == kMaxLanguageLineBytes) return false;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool PassesCheck(const std::optional<LanguageFileLines>& lines) {
  return lines && IntegrityLine(lines->body) == lines->integrity;
}

void PutModelInTitle(UiTextTable& table, const std::string& modelName) {
  if (modelName.empty()) return;
  std::string& title = table.slots[kTitleSlot];
  std::size_t at = 0;
  while ((at = title.find(kTitleModelPlaceholder, at)) != std::string::npos) {
    title.replace(at, kTitleModelPlaceholder.size(), modelName);
    at += modelName.size();
  }
}

}  // namespace

std::optional<std::string> FindLanguageFile(const std::string& programFolder,
                                            const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  const fs::path exact = fs::path(programFolder) / name;
  if (IsRegularFile(exact)) return exact.string();

  // Take the first match in name order so the choice does not depend on the directory order.
  std::vector<std::string> matches;
  std::error_code error;
  for (fs::directory_iterator it(programFolder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (EqualsIgnoringCase(candidate, name) && IsRegularFile(it->path())) {
      matches.push_back(candidate);
    }
  }
  if (matches.empty()) return std::nullopt;
  return (fs::path(programFolder) / *std::min_element(matches.begin(), matches.end())).string();
}

std::optional<LanguageFileLines> ReadLanguageFileLines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  LanguageFileLines lines;
  std::streambuf& in = *file.rdbuf();
  if (!ReadCappedLine(in, lines.header) || !ReadCappedLine(in, lines.body) ||
      !ReadCappedLine(in, lines.integrity)) {
    return std::nullopt;
  }
  if (file.bad()) return std::nullopt;
  return lines;
}

LanguageLoad LoadLanguageFile(UiTextTable& table, const LanguageContext& context,
                              const std::string& name) {
  LanguageLoad outcome = LanguageLoad::Missing;
  const std::optional<std::string> path = FindLanguageFile(context.programFolder, name);
  if (!path) {
    InstallDefaultTexts(table);
  } else if (const std::optional<LanguageFileLines> lines = ReadLanguageFileLines(*path);
             !PassesCheck(lines)) {
    InstallDefaultTexts(table);
    outcome = LanguageLoad::Rejected;
  } else {
    outcome = LanguageLoad::Loaded;
    if (lines->header == kLanguageHeaderV1) {
      ApplyV1Payload(table, DecodeLanguageBase64(lines->body));
    } else if (lines->header == kLanguageHeaderV2) {
      ApplyV2Payload(table, DecodeLanguageBase64(lines->body));
    } else {
      outcome = LanguageLoad::UnknownHeader;
    }
    if (context.settings != nullptr) {
      settings::WriteSharedSetting(*context.settings, settings::section::kActive,
                                   settings::key::kLanguage, name);
    }
  }
  ConvertLineBreaks(table);
  PutModelInTitle(table, context.modelName);
  return outcome;
}

int ValidateLanguageFile(const std::string& programFolder, const std::string& name) {
  const std::optional<std::string> path = FindLanguageFile(programFolder, name);
  if (!path) return 1;
  return PassesCheck(ReadLanguageFileLines(*path)) ? 0 : 1;
}

}  // namespace vm::text
