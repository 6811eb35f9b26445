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
  int error = 0;      // when not ok: the errno of the step that failed; EISDIR for a folder,
                      // ENOTSUP for a pipe, device or socket, EFBIG past ReadBoundedFile's bound
};

// Up to `maxBytes` from the start of a regular file, read into one buffer sized from the file.
// Folders, pipes and devices are refused before anything is read; the open does not block, so a
// pipe under a file's name cannot hang the program.
FileHead ReadFileHead(const std::string& path, std::size_t maxBytes);

// The whole of a regular file of at most `maxBytes`, with the same refusals as ReadFileHead. A
// longer file is refused (EFBIG) rather than read in part: a file rewritten from its first part
// would lose the rest.
FileHead ReadBoundedFile(const std::string& path, std::size_t maxBytes);

}  // namespace vm::platform
