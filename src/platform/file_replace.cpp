#include "platform/file_replace.h"

#include "platform/path_parts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

namespace vm::platform {
namespace {

constexpr std::size_t kCopyChunkBytes = 1 << 20;

}  // namespace

mode_t NewFileMode() {
  // Only way to learn the umask is to set it; files are written from the one UI thread.
  mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

int ReplaceFileContents(const std::string& path, std::string_view content, const struct stat* old) {
  std::string folder = FolderOrCurrent(path);
  std::string temp = folder + "/.vmtmp-XXXXXX";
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

std::string PathThroughLink(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string target = real;
  std::free(real);
  return target;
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
