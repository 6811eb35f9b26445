#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace vm::platform {

namespace {

FileHead ReadOpenFile(int fd, std::size_t maxBytes) {
  FileHead head;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return head;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size);
  const std::size_t wanted = fileSize < maxBytes ? static_cast<std::size_t>(fileSize) : maxBytes;
  try {
    head.bytes.resize(wanted);
  } catch (const std::bad_alloc&) {
    return {};
  } catch (const std::length_error&) {
    return {};
  }
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t count = read(fd, head.bytes.data() + got, wanted - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {};
    if (count == 0) break;  // the file shrank under us: keep what arrived
    got += static_cast<std::size_t>(count);
  }
  head.bytes.resize(got);
  head.cut = fileSize > got;
  head.ok = true;
  return head;
}

}  // namespace

FileHead ReadFileHead(const std::string& path, std::size_t maxBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  FileHead head = ReadOpenFile(fd, maxBytes);
  close(fd);
  return head;
}

}  // namespace vm::platform
