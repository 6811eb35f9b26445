/*
 * Reads the start of a regular file into one string with POSIX calls. ReadFileHead opens the file
 * without blocking, and ReadOpenFile checks its type with fstat. It sizes the buffer from the
 * file's size capped at maxBytes, reads until the buffer is full or the data ends, and sets cut
 * when bytes remain. ReadBoundedFile turns a cut result into EFBIG. Every failure goes through
 * Refused, so ok is false and bytes is empty.
 */
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace vm::platform {

namespace {

FileHead Refused(int error) {
  FileHead head;
  head.error = error;
  return head;
}

FileHead ReadOpenFile(int fd, std::size_t maxBytes) {
  FileHead head;
  struct stat info {};
  if (fstat(fd, &info) != 0) return Refused(errno);
  if (S_ISDIR(info.st_mode)) return Refused(EISDIR);
  if (!S_ISREG(info.st_mode)) return Refused(ENOTSUP);
  const auto fileSize = static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size);
  // A 10-byte file with maxBytes 4 reads 4 bytes and comes back cut.
  const std::size_t wanted = fileSize < maxBytes ? static_cast<std::size_t>(fileSize) : maxBytes;
  try {
    // Allocation failure becomes ENOMEM instead of an exception.
    head.bytes.resize(wanted);
  } catch (const std::bad_alloc&) {
    return Refused(ENOMEM);
  } catch (const std::length_error&) {
    return Refused(ENOMEM);
  }
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t count = read(fd, head.bytes.data() + got, wanted - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Refused(errno);
    if (count == 0) break;  // the file shrank under us: keep what arrived
    got += static_cast<std::size_t>(count);
  }
  head.bytes.resize(got);
  head.cut = fileSize > got;
  // Probes one byte past the expected end; that byte is thrown away.
  if (!head.cut && got == wanted) {
    // The size was read before the data: a file that grew meanwhile still has more to give.
    char more = 0;
    ssize_t count = 0;
    do {
      count = read(fd, &more, 1);
    } while (count < 0 && errno == EINTR);
    head.cut = count > 0;
  }
  head.ok = true;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& path, std::size_t maxBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Refused(errno);
  FileHead head = ReadOpenFile(fd, maxBytes);
  // Closed on every path, since ReadOpenFile always returns.
  close(fd);
  return head;
}

FileHead ReadBoundedFile(const std::string& path, std::size_t maxBytes) {
  FileHead head = ReadFileHead(path, maxBytes);
  if (head.ok && head.cut) return Refused(EFBIG);
  return head;
}

}  // namespace vm::platform
