// A new file that appears under its name only once it is complete: it is written under a
// temporary name in the same folder and renamed over the name at the end. Until then, and if
// anything fails, the name keeps whatever it had and no temporary file stays behind; after
// CleanUpOnSignals (platform/signal_cleanup.h) not even when a signal ends the process.
#pragma once

#include <string>
#include <string_view>

namespace vm::platform {

class PendingFile {
 public:
  // Creates the temporary file beside `path`; check error() before writing.
  explicit PendingFile(std::string path);
  ~PendingFile();  // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // 0 while all is well, else the errno of the first step that failed.
  int error() const { return error_; }
  const std::string& path() const { return path_; }
  // The temporary file's own path, for writers that want a path rather than bytes.
  const std::string& temporaryPath() const { return temporary_; }

  // Appends bytes; after a failure it does nothing.
  void write(std::string_view bytes);
  // Closes the temporary file, gives it the usual mode for new files and renames it over the
  // path. Returns 0 or the errno of the step that failed.
  int commit();

 private:
  std::string path_, temporary_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace vm::platform
