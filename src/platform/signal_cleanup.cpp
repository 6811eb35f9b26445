#include "platform/signal_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace vm::platform {

namespace {

constexpr int kWatchedFiles = 16;
constexpr int kWatchedFolders = 4;
std::atomic<const char*> gFiles[kWatchedFiles];
std::atomic<const char*> gFolders[kWatchedFolders];

// Our private folders hold a level or two; deeper trees are not ours to remove.
constexpr int kDeepestLevel = 8;
// Entries removed while a folder is read may hide others from that read, so it is read again
// until a pass finds nothing more to remove.
constexpr int kMostPasses = 8;

template <int N>
void Watch(std::atomic<const char*> (&slots)[N], const char* path) {
  for (std::atomic<const char*>& slot : slots) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

template <int N>
void Unwatch(std::atomic<const char*> (&slots)[N], const char* path) {
  for (std::atomic<const char*>& slot : slots) {
    const char* watched = path;
    if (slot.compare_exchange_strong(watched, nullptr)) return;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool EmptyFolder(int folder, int level);

// Removes one entry of `folder`: a folder with its contents, anything else (links too) as it is.
bool RemoveEntry(int folder, const char* name, unsigned char type, int level) {
  if (type != DT_DIR) {
    if (::unlinkat(folder, name, 0) == 0) return true;
    if (errno != EISDIR && errno != EPERM) return false;
  }
  if (level >= kDeepestLevel) return false;
  const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return false;
  EmptyFolder(inner, level + 1);
  ::close(inner);
  return ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// True when nothing but "." and ".." is left.
bool EmptyFolder(int folder, int level) {
  alignas(struct dirent64) char buffer[2048];
  for (int pass = 0; pass < kMostPasses; ++pass) {
    if (::lseek(folder, 0, SEEK_SET) != 0) return false;
    bool left = false, removed = false;
    for (;;) {
      const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
      if (got < 0) return false;
      if (got == 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += entry->d_reclen;
        if (IsDotOrDotDot(entry->d_name)) continue;
        if (RemoveEntry(folder, entry->d_name, entry->d_type, level)) {
          removed = true;
        } else {
          left = true;
        }
      }
    }
    if (!left) return true;
    if (!removed) return false;
  }
  return false;
}

std::atomic<int> gHoldingBack{0};
std::atomic<int> gHeldBackSignal{0};

extern "C" void RemoveWatchedAndEnd(int signal) {
  if (gHoldingBack.load() > 0) {
    gHeldBackSignal.store(signal);
    return;
  }
  const int savedErrno = errno;
  for (std::atomic<const char*>& slot : gFiles) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  for (std::atomic<const char*>& slot : gFolders) {
    if (const char* path = slot.load()) RemoveFolderTree(path);
  }
  errno = savedErrno;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void CleanUpOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveWatchedAndEnd;
  sigemptyset(&action.sa_mask);
  // One clean-up at a time: a second signal waits until the first has removed everything.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

HoldBackSignals::HoldBackSignals() { gHoldingBack.fetch_add(1); }

HoldBackSignals::~HoldBackSignals() {
  if (gHoldingBack.fetch_sub(1) != 1) return;
  if (const int signal = gHeldBackSignal.exchange(0); signal != 0) RemoveWatchedAndEnd(signal);
}

bool SignalHeldBack() { return gHeldBackSignal.load() != 0; }

void WatchFile(const char* path) { Watch(gFiles, path); }
void UnwatchFile(const char* path) { Unwatch(gFiles, path); }
void WatchFolder(const char* path) { Watch(gFolders, path); }
void UnwatchFolder(const char* path) { Unwatch(gFolders, path); }

bool RemoveFolderTree(const char* path) {
  const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT;
  EmptyFolder(folder, 0);
  ::close(folder);
  return ::rmdir(path) == 0;
}

}  // namespace vm::platform
