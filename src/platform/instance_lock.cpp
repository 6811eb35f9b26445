#include "platform/instance_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace vm::platform {

struct InstanceLockAccess {
  static void adopt(InstanceLock& lock, int fd) { lock.fd_ = fd; }
};

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::string UserInstanceLockName(const std::string& name, unsigned uid) {
  // The id goes first, so a long name cut to the socket's limit still keeps users apart.
  return "uid" + std::to_string(uid) + "/" + name;
}

InstanceCheck AcquireInstanceLock(const std::string& baseName) {
  InstanceCheck check;
  const std::string name = UserInstanceLockName(baseName, ::getuid());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return check;

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract names start with a NUL byte and live only as long as the socket.
  const size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
    InstanceLockAccess::adopt(check.lock, fd);
    return check;
  }
  check.alreadyRunning = (errno == EADDRINUSE);
  ::close(fd);
  return check;
}

}  // namespace vm::platform
