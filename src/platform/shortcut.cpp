#include "platform/shortcut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/file_read.h"
#include "platform/path_parts.h"

namespace vm::platform {
namespace {

using platform::SameNoCase;
using platform::TrimBlanks;

// The kernel's own limit on links followed in one lookup; a longer chain is taken as a loop.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kMaxLinkText = 1u << 16;
// Desktop entries are a few hundred bytes; anything near this size is not one worth reading.
constexpr std::size_t kMaxDesktopEntry = 64 * 1024;

constexpr std::string_view kDesktopSuffix = ".desktop";
constexpr std::string_view kEntryGroup = "[Desktop Entry]";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// What a shortcut stands for. Neither kind of shortcut carries arguments.
struct Resolved {
  std::string target;
  std::string workingFolder;
};

bool HasDesktopSuffix(std::string_view path) {
  return path.size() >= kDesktopSuffix.size() &&
         SameNoCase(path.substr(path.size() - kDesktopSuffix.size()), kDesktopSuffix);
}

std::string Join(const std::string& folder, std::string_view name) {
  // "./x" says nothing that "x" does not, and reads badly in a file name shown to the user.
  while (name.size() > 2 && name.starts_with("./")) {
    name.remove_prefix(2);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  }
  std::string joined = folder;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string Absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::string buffer(4096, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return Join(buffer.c_str(), path);
    // Without the current folder the name is still usable as given, relative to it.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return path;
    buffer.resize(buffer.size() * 2);
  }
}

// The text stored in a symbolic link, exactly as stored.
std::optional<std::string> LinkText(const std::string& path) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    if (buffer.size() >= kMaxLinkText) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

// Follows `path` through symbolic links to the first name that is not one. A name that does not
// exist ends the chain too: a dangling link gives where it points, for the loader to report.
std::optional<std::string> FollowLinks(const std::string& start) {
  std::string path = Absolute(start);
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (hops == kMaxLinkHops) return std::nullopt;
    std::optional<std::string> text = LinkText(path);
    if (!text || text->empty()) return std::nullopt;
    // A relative target is relative to the folder of the link holding it, not to the first one.
    path = text->starts_with('/') ? *text : Join(FolderOrCurrent(path), *text);
  }
}

// The value escapes of desktop entries; an unknown escape is kept as written.
std::string Unescaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    char next = value[++i];
    switch (next) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (text.size() - i < 3) return std::nullopt;
    int high = HexValue(text[i + 1]);
    int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The local path a link entry's URL names, or nothing for any other kind of URL.
std::optional<std::string> LocalPath(std::string_view url) {
  if (url.starts_with('/')) return std::string(url);
  if (url.size() < kFileScheme.size() ||
      !SameNoCase(url.substr(0, kFileScheme.size()), kFileScheme)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kFileScheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  // A file on another machine cannot be opened here, whatever its path.
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !SameNoCase(host, "localhost")) return std::nullopt;
  return PercentDecoded(rest.substr(slash));
}

std::optional<Resolved> ParseDesktopLink(std::string_view content) {
  if (content.starts_with(kUtf8Bom)) content.remove_prefix(kUtf8Bom.size());
  std::optional<std::string> type, url, folder;
  bool inEntry = false;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t newline = content.find('\n', start);
    std::size_t end = newline == std::string_view::npos ? content.size() : newline;
    std::string_view line = content.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The group may appear only once; whatever follows its end belongs to other groups.
      if (inEntry) break;
      inEntry = line == kEntryGroup;
      continue;
    }
    if (!inEntry) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Exact names only, so localised variants such as "URL[de]" never stand in for the key.
    std::string_view key = TrimBlanks(line.substr(0, equals));
    std::optional<std::string>* slot = nullptr;
    if (key == "Type") slot = &type;
    if (key == "URL") slot = &url;
    if (key == "Path") slot = &folder;
    // A repeated key is an error in the file; the first one counts, as with the group.
    if (slot != nullptr && !*slot) *slot = Unescaped(TrimBlanks(line.substr(equals + 1)));
  }

  if (type != "Link" || !url) return std::nullopt;
  std::optional<std::string> target = LocalPath(*url);
  if (!target || target->empty()) return std::nullopt;
  Resolved found{std::move(*target), folder.value_or(std::string())};
  // A NUL would silently cut the name short at the first system call.
  if (found.target.find('\0') != std::string::npos ||
      found.workingFolder.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return found;
}

std::optional<Resolved> ReadDesktopLink(const std::string& path) {
  FileHead head = ReadFileHead(path, kMaxDesktopEntry);
  if (!head.ok) return std::nullopt;
  std::string& content = head.bytes;
  // A line broken off at the limit could give a shortened, wrong path: drop it.
  if (head.cut) {
    std::size_t lastNewline = content.rfind('\n');
    content.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
  }
  return ParseDesktopLink(content);
}

std::optional<Resolved> Resolve(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::optional<std::string> target = FollowLinks(path);
    if (!target) return std::nullopt;
    if (HasDesktopSuffix(*target)) return ReadDesktopLink(*target);
    return Resolved{*target, FolderOrCurrent(*target)};
  }
  if (HasDesktopSuffix(path)) return ReadDesktopLink(path);
  return std::nullopt;
}

}  // namespace

bool IsShortcut(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
  return HasDesktopSuffix(path);
}

std::string ResolveShortcut(const std::string& path, ShortcutPart what) {
  std::optional<Resolved> found = Resolve(path);
  if (!found) return {};
  switch (what) {
    case ShortcutPart::Target:
      return found->target;
    case ShortcutPart::WorkingFolder:
      return found->workingFolder;
    case ShortcutPart::Arguments:
      return {};
  }
  return {};
}

std::vector<std::string> DroppedFiles(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  files.reserve(names.size());
  for (const std::string& name : names) {
    files.push_back(IsShortcut(name) ? ResolveShortcut(name, ShortcutPart::Target) : name);
  }
  return files;
}

}  // namespace vm::platform
