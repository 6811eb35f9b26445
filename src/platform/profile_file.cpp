#include "platform/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace vm::profile {
namespace {

using platform::SameNoCase;
using platform::TrimBlanks;

constexpr std::string_view kLineEnd = "\r\n";

// One line of the file as it stands: its text without the ending, and the ending itself ("\r\n",
// "\n", or empty for a last line without one), so untouched lines are written back as read.
struct Line {
  std::string_view text;
  std::string_view ending;
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t newline = content.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({content.substr(start), {}});
      break;
    }
    std::size_t textEnd = newline;
    if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back({content.substr(start, textEnd - start),
                     content.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
  }
  return lines;
}

// The name of a "[name]" line; nothing for lines of another form. Text after the closing bracket
// is ignored.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// Where a key is, or would go, in the file.
struct Position {
  std::optional<std::size_t> section;  // index of the section's header line
  std::optional<std::size_t> key;      // index of the key's line
  std::size_t insertAt = 0;            // where a new key of that section goes
};

Position Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Position found;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i].text)) {
      // The first section of that name is the one read and written; later copies are ignored.
      if (inSection) break;
      if (SameNoCase(*name, section)) {
        inSection = true;
        found.section = i;
        found.insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    if (auto entry = SplitKeyLine(lines[i].text)) {
      found.insertAt = i + 1;
      if (SameNoCase(entry->key, key)) {
        found.key = i;
        return found;
      }
    }
  }
  return found;
}

// A byte-order mark some editors put in front of the first line; it is not part of the section
// name on that line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's text without a leading byte-order mark, which `mark` keeps for writing back. Only
// a regular file within kMaxFileBytes is read: a pipe under the file's name must not hang the
// program, and a huge file is no settings file.
bool ReadFile(const std::string& path, std::string& content, std::string& mark, int& err) {
  platform::FileHead file = platform::ReadBoundedFile(path, kMaxFileBytes);
  if (!file.ok) {
    err = file.error;
    return false;
  }
  content = std::move(file.bytes);
  mark.clear();
  if (content.starts_with(kByteOrderMark)) {
    mark = kByteOrderMark;
    content.erase(0, kByteOrderMark.size());
  }
  return true;
}

// Names that would not read back as the same section or key, or values that would split into
// further lines, are refused rather than written into a file that no longer means what was asked.
bool ValidName(std::string_view name, std::string_view forbidden) {
  if (TrimBlanks(name).empty()) return false;
  return name.find_first_of(forbidden) == std::string_view::npos;
}

bool ValidValue(std::string_view value) {
  return value.find_first_of("\r\n") == std::string_view::npos;
}

WriteResult Failure(int err) { return WriteResult{false, ErrorCodeFromErrno(err)}; }

}  // namespace

std::string ReadStringFromText(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view fallback,
                               std::size_t maxChars) {
  std::string wanted(fallback.substr(0, std::min(fallback.size(), maxChars)));
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (section.empty() || key.empty()) return wanted;
  std::vector<Line> lines = SplitLines(content);
  Position at = Locate(lines, section, key);
  if (!at.key) return wanted;
  std::string_view value = SplitKeyLine(lines[*at.key].text)->value;
  return std::string(value.substr(0, std::min(value.size(), maxChars)));
}

std::vector<std::pair<std::string, std::string>> ReadSectionFromText(std::string_view content,
                                                                     std::string_view section) {
  std::vector<std::pair<std::string, std::string>> entries;
  section = TrimBlanks(section);
  if (section.empty()) return entries;
  bool inSection = false;
  for (const Line& line : SplitLines(content)) {
    if (auto name = SectionName(line.text)) {
      if (inSection) break;  // as for single keys, later copies of the section are ignored
      inSection = SameNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    if (auto entry = SplitKeyLine(line.text)) entries.emplace_back(entry->key, entry->value);
  }
  return entries;
}

std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view fallback, std::size_t maxChars) {
  std::string content;
  std::string mark;
  int err = 0;
  if (!ReadFile(path, content, mark, err)) content.clear();
  return ReadStringFromText(content, section, key, fallback, maxChars);
}

std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& path,
                                                             std::string_view section) {
  std::string content;
  std::string mark;
  int err = 0;
  if (!ReadFile(path, content, mark, err)) return {};
  return ReadSectionFromText(content, section);
}

WriteResult WriteString(const std::string& pathGiven, std::string_view section,
                        std::string_view key, std::string_view value) {
  if (!ValidName(section, "[]\r\n") || !ValidName(key, "=\r\n") || !ValidValue(value)) {
    return Failure(EINVAL);
  }
  section = TrimBlanks(section);
  key = TrimBlanks(key);

  const platform::ReplaceTarget target = platform::TargetForReplace(pathGiven);
  if (target.error != 0) return Failure(target.error);
  const std::string& path = target.path;

  std::string content;
  std::string mark;
  if (target.exists) {
    // The rename would replace a read-only file regardless of its own permissions, so check
    // them here; a file without any write bit is read-only even for root.
    if (access(path.c_str(), W_OK) != 0) return Failure(errno);
    if ((target.info.st_mode & 0222) == 0) return Failure(EACCES);
    int err = 0;
    if (!ReadFile(path, content, mark, err)) return Failure(err);
  }

  std::vector<Line> lines = SplitLines(content);
  Position at = Locate(lines, section, key);

  std::string out = mark;
  out.reserve(mark.size() + content.size() + section.size() + key.size() + value.size() + 8);
  auto appendLine = [&out](const Line& line) {
    out.append(line.text);
    out.append(line.ending);
  };
  auto appendNew = [&out](std::string_view a, std::string_view b, std::string_view c) {
    out.append(a);
    out.append(b);
    out.append(c);
    out.append(kLineEnd);
  };
  // A line that gains a successor needs an ending if it was the unterminated last line.
  auto appendBefore = [&out, &appendLine](const Line& line) {
    appendLine(line);
    if (line.ending.empty()) out.append(kLineEnd);
  };

  if (at.key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != *at.key) {
        appendLine(lines[i]);
        continue;
      }
      // The key keeps the spelling it has in the file, and the line keeps its own ending.
      std::string_view fileKey = SplitKeyLine(lines[i].text)->key;
      out.append(fileKey);
      out.append("=");
      out.append(value);
      out.append(lines[i].ending.empty() ? kLineEnd : lines[i].ending);
    }
  } else if (at.section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == at.insertAt) {
        appendBefore(lines[i]);
        appendNew(key, "=", value);
      } else {
        appendLine(lines[i]);
      }
    }
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == lines.size()) {
        appendBefore(lines[i]);
      } else {
        appendLine(lines[i]);
      }
    }
    appendNew("[", section, "]");
    appendNew(key, "=", value);
  }

  // A file past the bound would read back as empty: keep the old one whole instead.
  if (out.size() > kMaxFileBytes) return Failure(EFBIG);
  int err = platform::ReplaceFileContents(path, out, target.exists ? &target.info : nullptr);
  if (err != 0) return Failure(err);
  return WriteResult{};
}

int ErrorCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 3;  // path not found
    case EACCES:
    case EPERM:
    case EROFS:
      return 5;  // access denied
    case ENOSPC:
    case EDQUOT:
      return 112;  // disk full
    default:
      return err;
  }
}

}  // namespace vm::profile
