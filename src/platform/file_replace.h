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

}  // namespace vm::platform
