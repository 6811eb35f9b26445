#include "platform/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/file_replace.h"
#include "platform/path_parts.h"

namespace vm::platform {

namespace {

// The temporary files being written, for the signal handler: a handler may only read lock-free
// atomics and call unlink. A program writes a few at once; any beyond these go unwatched.
constexpr int kWatchedFiles = 16;
std::atomic<const char*> gUnfinished[kWatchedFiles];

void Watch(const char* path) {
  for (std::atomic<const char*>& slot : gUnfinished) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

void Unwatch(const char* path) {
  for (std::atomic<const char*>& slot : gUnfinished) {
    const char* watched = path;
    if (slot.compare_exchange_strong(watched, nullptr)) return;
  }
}

extern "C" void RemoveUnfinishedAndEnd(int signal) {
  for (std::atomic<const char*>& slot : gUnfinished) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  // Ended by the same signal, as the one who sent it expects.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemovePendingFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveUnfinishedAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
  std::string folder = FolderOf(path_);
  if (folder.empty()) folder = ".";
  // Hidden and marked, so a folder listing never takes it for a finished file.
  temporary_ = folder + "/." + FileNameOf(path_) + ".part-XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  Watch(temporary_.c_str());
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (temporary_.empty()) return;
  if (!committed_) ::unlink(temporary_.c_str());
  Unwatch(temporary_.c_str());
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
  if (error_ == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (error_ == 0) {
    committed_ = true;
    Unwatch(temporary_.c_str());
  }
  return error_;
}

}  // namespace vm::platform
