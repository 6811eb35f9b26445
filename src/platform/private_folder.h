// A fresh folder of this process's own under the temporary-files folder, which only its user may
// enter (mode 0700). It goes, with everything in it, when the object goes, and after
// CleanUpOnSignals also when a signal ends the process.
#pragma once

#include <string>
#include <string_view>

namespace vm::platform {

class PrivateFolder {
 public:
  // Makes "<$TMPDIR or /tmp>/<prefix>.XXXXXX"; check error() before using it.
  explicit PrivateFolder(std::string_view prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // 0 when the folder was made, else the errno of the failure.
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int error_ = 0;
};

}  // namespace vm::platform
