/*
 * Makes a uniquely named folder under the temporary-files folder and removes its whole tree in the
 * destructor. A failed mkdtemp leaves path_ empty, which the destructor takes as nothing to
 * remove.
 */
#include "platform/private_folder.h"

#include <cerrno>
#include <cstdlib>

#include "platform/signal_cleanup.h"

namespace vm::platform {

namespace {

std::string TemporaryFilesFolder() {
  const char* variable = std::getenv("TMPDIR");
  std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

PrivateFolder::PrivateFolder(std::string_view prefix) {
  std::string pattern = TemporaryFilesFolder() + "/" + std::string(prefix) + ".XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    error_ = errno;
    return;
  }
  path_ = std::move(pattern);
  WatchFolder(path_.c_str());
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  RemoveFolderTree(path_.c_str());
  UnwatchFolder(path_.c_str());
}

}  // namespace vm::platform
