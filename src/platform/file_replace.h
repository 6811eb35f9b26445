// Replacing a file's whole content so that readers see either the old file or the new one, never
// a half-written one, even after a crash.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace vm::platform {

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`; the folder must exist, and `path` must be a regular file or missing (anything else is
// refused: EISDIR for a folder, ENOTSUP for a link, pipe or device). With `old` (the target's
// stat), the new file keeps its mode and, where allowed, its owner; without, it gets the usual
// mode for new files. Returns 0 or the errno of the step that failed; the original file is
// untouched and no temporary file is left on failure (one left by a killed process is removed by
// RemoveLeftoverTemporaries).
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

// Where a rewrite of a file goes.
struct ReplaceTarget {
  std::string path;   // the file to replace, or to create when !exists
  bool exists = false;
  struct stat info {};  // of the existing file
  int error = 0;      // not 0: nothing may be written, for this errno
};

// A regular file is rewritten where it is and a missing one is created. A symbolic link to an
// existing regular file is followed, so the link stays and its target gets the new content (links
// kept by a dotfile manager go on working). A dangling link (ENOENT), a link to anything else, a
// folder (EISDIR) and a pipe, device or socket (ENOTSUP) are refused.
ReplaceTarget TargetForReplace(const std::string& path);

// Removes the temporary files that writers killed half-way left in `folder`: those of processes
// that have ended, never one another running process is writing. Called before this process
// writes there, so a file bearing its own id is a left-over of an ended process of the same id.
void RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace vm::platform
