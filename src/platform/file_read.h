// Reading the start of a file with a bound, for the small parsers of headers, lists and links.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace vm::platform {

inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

struct FileHead {
  bool ok = false;    // false: not a readable regular file, or a read failed
  std::string bytes;  // at most the bytes asked for
  bool cut = false;   // the file goes on beyond them
};

// Up to `maxBytes` from the start of a regular file, read into one buffer sized from the file.
// Folders, pipes and devices are refused before anything is read; the open does not block, so a
// pipe under a file's name cannot hang the program.
FileHead ReadFileHead(const std::string& path, std::size_t maxBytes);

}  // namespace vm::platform
