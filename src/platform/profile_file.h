// Private-profile (INI) files: "[section]" lines open sections, "key=value" lines hold values.
// Section and key names match without regard to case; every write replaces the file atomically.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm::profile {

inline constexpr std::size_t kMaxValueChars = 255;
// The largest file read or written. Settings files hold a few kilobytes; anything bigger is not
// one, and is treated as unreadable rather than loaded whole.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

// The value of `key` in `section`: the text after the first "=", blanks trimmed, at most
// `maxChars` characters; `fallback` when the file, the section or the key is missing, or the file
// is not a regular one of at most kMaxFileBytes. A UTF-8 byte-order mark at its start is skipped.
std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view fallback = "", std::size_t maxChars = kMaxValueChars);

// Every "key=value" line of the first section of that name, in file order, blanks trimmed; empty
// when the file or the section is missing. A key may appear more than once: the first counts.
std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& path,
                                                             std::string_view section);

// The same two readers over a file's whole text, as read.
std::string ReadStringFromText(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view fallback = "",
                               std::size_t maxChars = kMaxValueChars);
std::vector<std::pair<std::string, std::string>> ReadSectionFromText(std::string_view content,
                                                                     std::string_view section);

struct WriteResult {
  bool ok = true;
  int code = 0;  // on failure, the system error in the numbering of the write-failure reasons
};

// Replaces the value in place, or adds the key at the end of its section, or adds the section at
// the end of the file; a missing file is created (its folder must exist). Lines end in CR LF, and
// a byte-order mark the file starts with stays. Only a regular file, or a link to an existing
// one, is rewritten (see platform::TargetForReplace); a file that is or would grow past
// kMaxFileBytes is left as it is (EFBIG).
WriteResult WriteString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Maps an errno value to the error numbering the write-failure reasons use: 3 path not found,
// 5 access denied (a read-only file or file system too), 112 disk full, else the errno itself.
int ErrorCodeFromErrno(int err);

}  // namespace vm::profile
