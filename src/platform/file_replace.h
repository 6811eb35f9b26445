// Replacing a file's whole content so that readers see either the old file or the new one, never
// a half-written one, even after a crash.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace vm::platform {

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`; the folder must exist. With `old` (the target's stat), the new file keeps its mode and,
// where allowed, its owner; without, it gets the usual mode for new files. Returns 0 or the errno
// of the step that failed; the original file is untouched and no temporary file is left on failure.
int ReplaceFileContents(const std::string& path, std::string_view content,
                        const struct stat* old = nullptr);

// The mode a new file gets: 0666 less the process's umask.
mode_t NewFileMode();

// Writes all of `bytes`, going on after interrupted and partial writes. False with errno set
// when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// Copies everything left to read from `from` into `to`, going on after interrupted reads and
// partial writes. Returns 0, or the errno of the read or write that failed.
int CopyContents(int from, int to);

// The file a symbolic link points at, so that a rewrite replaces that file and the link stays;
// any other path as it is.
std::string PathThroughLink(const std::string& path);

}  // namespace vm::platform
