/*
 * Writes a new file under a hidden temporary name beside its target and renames it over the target
 * in commit. The first failing step's errno is kept in error_, and each later step is skipped once
 * it is set. The destructor unlinks the temporary file unless commit renamed it.
 */
#include "platform/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_replace.h"
#include "platform/path_parts.h"
#include "platform/signal_cleanup.h"

namespace vm::platform {

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
  std::string folder = FolderOf(path_);
  if (folder.empty()) folder = ".";
  // Hidden and marked, so a folder listing never takes it for a finished file.
  temporary_ = folder + "/." + FileNameOf(path_) + ".part-XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    // Cleared so the destructor neither unlinks nor unwatches a name that was never created.
    temporary_.clear();
    return;
  }
  WatchFile(temporary_.c_str());
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (temporary_.empty()) return;
  if (!committed_) ::unlink(temporary_.c_str());
  UnwatchFile(temporary_.c_str());
}

void PendingFile::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (!WriteAll(fd_, bytes)) error_ = errno;
}

int PendingFile::commit() {
  if (error_ == 0 && ::fchmod(fd_, NewFileMode()) != 0) error_ = errno;
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  // The rename runs only after a clean write, mode change and close, so a partial file never takes
  // the target's name.
  if (error_ == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (error_ == 0) {
    committed_ = true;
    UnwatchFile(temporary_.c_str());
  }
  return error_;
}

}  // namespace vm::platform
