#include "decoder/sandbox.h"

#include <seccomp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <initializer_list>

namespace vm::decoder {

namespace {

bool SetLimit(int resource, std::uint64_t soft, std::uint64_t hard) {
  const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

bool ApplyResourceLimits(const SandboxLimits& limits) {
  bool ok = SetLimit(RLIMIT_CORE, 0, 0);
  if (limits.cpuSeconds != 0) {
    // The soft limit stops the decode with SIGXCPU; the hard one a second later ends a helper
    // that somehow keeps going.
    ok = SetLimit(RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds + 1) && ok;
  }
  if (limits.addressSpaceBytes != 0) {
    ok = SetLimit(RLIMIT_AS, limits.addressSpaceBytes, limits.addressSpaceBytes) && ok;
  }
  return ok;
}

bool InstallSystemCallFilter() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (filter == nullptr) return false;
  bool ok = true;
  // What the library, the C++ runtime and the helper's own reply need: reading the held
  // descriptors, memory, time, and ending. Nothing here names a path, a socket or a process.
  for (const int call : {SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(close),
                         SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(lseek),
                         SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap),
                         SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(brk),
                         SCMP_SYS(ftruncate), SCMP_SYS(futex), SCMP_SYS(rt_sigreturn),
                         SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction), SCMP_SYS(exit),
                         SCMP_SYS(exit_group), SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday),
                         SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getrandom),
                         SCMP_SYS(sched_yield), SCMP_SYS(restart_syscall),
                         SCMP_SYS(sysinfo)}) {
    ok = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0 && ok;
  }
  // abort() signals the process itself, and only that is allowed.
  ok = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                        SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()))) == 0 &&
       ok;
  ok = ok && seccomp_load(filter) == 0;
  seccomp_release(filter);
  return ok;
}

}  // namespace vm::decoder
