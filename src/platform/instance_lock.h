// A single-instance lock for each user of the machine. It is an abstract Unix socket bound to the
// lock's name and the user's id: the system releases it when the process ends, however it ends,
// and it leaves no file behind. Each user has a lock of their own, so one user's instance never
// keeps another user's from starting.
#pragma once

#include <string>

namespace vm::platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  friend struct InstanceLockAccess;
  int fd_ = -1;
};

struct InstanceCheck {
  bool alreadyRunning = false;
  InstanceLock lock;  // held unless another instance runs or the lock could not be made
};

// The abstract socket name of `name` for the user `uid`.
std::string UserInstanceLockName(const std::string& name, unsigned uid);

// Takes the calling user's lock named `name`. When the lock cannot be made at all, the program counts itself as
// the only instance and runs without it.
InstanceCheck AcquireInstanceLock(const std::string& name);

}  // namespace vm::platform
