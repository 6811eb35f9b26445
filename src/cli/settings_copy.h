// The settings a vellumark-print run works on: the files the window would start with, copied into
// a private folder when the run starts. The window's commands read and write the copy, so the
// run's options hold for that run only and the stored settings are never written, even while the
// window is open. The copy goes when the run ends, also when a signal ends it after
// CleanUpOnSignals.
#pragma once

#include <string>

#include "platform/private_folder.h"

namespace vm::cli {

class SettingsCopy {
 public:
  // Copies the per-user "Vellumarkf.ini" and "Used_Files.ini" of `userFolder` and the shared
  // "Vellumarkf.ini" of `sharedFolder`. Only regular files are copied (a link is read through, as
  // the window reads it); a missing file, or one that is no regular file, is missing in the copy
  // too. Check error() before use.
  SettingsCopy(const std::string& userFolder, const std::string& sharedFolder);

  // Empty when the copy is whole, else what went wrong, for the user to read.
  const std::string& error() const { return error_; }
  // The copy's stand-ins for the two data folders.
  std::string userFolder() const { return folder_.path() + "/user"; }
  std::string sharedFolder() const { return folder_.path() + "/shared"; }

 private:
  platform::PrivateFolder folder_;
  std::string error_;
};

}  // namespace vm::cli
