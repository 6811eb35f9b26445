#include "platform/file_replace.h"

#include "platform/path_parts.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

namespace vm::platform {
namespace {

constexpr std::size_t kCopyChunkBytes = 1 << 20;

// Temporary files are named ".vmtmp-<process id>-XXXXXX", so the one a killed writer left can be
// told from one another process is writing at this moment.
constexpr std::string_view kTemporaryPrefix = ".vmtmp-";

std::optional<pid_t> TemporaryOwner(std::string_view name) {
  if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return std::nullopt;
  name.remove_prefix(kTemporaryPrefix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-') {
    return std::nullopt;
  }
  return pid;
}

// A process that exists, even one we may not signal (another user's), may be writing its file.
bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

mode_t NewFileMode() {
  // Only way to learn the umask is to set it; files are written from the one UI thread.
  mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

int ReplaceFileContents(const std::string& path, std::string_view content, const struct stat* old) {
  // The rename would put a regular file in place of a link, folder or pipe; none is replaced.
  struct stat present {};
  if (lstat(path.c_str(), &present) == 0) {
    if (S_ISDIR(present.st_mode)) return EISDIR;
    if (!S_ISREG(present.st_mode)) return ENOTSUP;
  } else if (errno != ENOENT) {
    return errno;
  }
  std::string folder = FolderOrCurrent(path);
  std::string temp =
      folder + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;

  int err = 0;
  if (!WriteAll(fd, content)) err = errno;
  if (err == 0) {
    if (old != nullptr) {
      // Keep owner and group where allowed (a root-run program must not take a user's file).
      if (fchown(fd, old->st_uid, old->st_gid) != 0) { /* an ordinary user keeps their own */ }
      if (fchmod(fd, old->st_mode & 07777) != 0) err = errno;
    } else if (fchmod(fd, NewFileMode()) != 0) {
      err = errno;
    }
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    return err;
  }
  // Make the rename itself durable; a failure here does not undo a complete write.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

ReplaceTarget TargetForReplace(const std::string& path) {
  ReplaceTarget target;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) target.error = errno;
    target.path = path;  // a new file, if its folder is there
    return target;
  }
  if (S_ISLNK(info.st_mode)) {
    // Through the link only to a file that is there: a dangling link would otherwise make a file
    // wherever it points, and a link to a folder or pipe has no file to rewrite.
    if (stat(path.c_str(), &info) != 0) {
      target.error = errno;
      return target;
    }
    if (!S_ISREG(info.st_mode)) {
      target.error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
      return target;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
      target.error = errno;
      return target;
    }
    target.path = real;
    std::free(real);
    target.info = info;
    target.exists = true;
    return target;
  }
  if (!S_ISREG(info.st_mode)) {
    target.error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
    return target;
  }
  target.path = path;
  target.info = info;
  target.exists = true;
  return target;
}

void RemoveLeftoverTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::optional<pid_t> owner = TemporaryOwner(entry->d_name);
    // This process has written nothing yet, so a file bearing its id was left by an ended
    // process that had the same id.
    if (!owner || (*owner != getpid() && ProcessRuns(*owner))) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

int CopyContents(int from, int to) {
  std::vector<char> chunk;
  try {
    chunk.resize(kCopyChunkBytes);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  for (;;) {
    const ssize_t got = read(from, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (!WriteAll(to, {chunk.data(), static_cast<std::size_t>(got)})) return errno;
  }
}

}  // namespace vm::platform
