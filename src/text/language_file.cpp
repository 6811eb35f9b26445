#include "text/language_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/file_read.h"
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

// Only the first three lines count, each at most the cap and its line end: no more is read, so a
// huge file costs no more than a real one.
constexpr std::size_t kMostLanguageBytes = 3 * (kMaxLanguageLineBytes + 1);

// Takes the line starting at `at` into `line` and moves `at` past its end; false when the line
// is longer than the cap. A CR before the LF is dropped.
bool TakeCappedLine(std::string_view bytes, std::size_t& at, std::string& line) {
  const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
  if (end - at > kMaxLanguageLineBytes) return false;
  line.assign(bytes.substr(at, end - at));
  at = end < bytes.size() ? end + 1 : end;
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
  // A regular file only, opened without waiting: a pipe under a language's name cannot hang us.
  const platform::FileHead file = platform::ReadFileHead(path, kMostLanguageBytes);
  if (!file.ok) return std::nullopt;
  LanguageFileLines lines;
  std::size_t at = 0;
  if (!TakeCappedLine(file.bytes, at, lines.header) ||
      !TakeCappedLine(file.bytes, at, lines.body) ||
      !TakeCappedLine(file.bytes, at, lines.integrity)) {
    return std::nullopt;
  }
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
