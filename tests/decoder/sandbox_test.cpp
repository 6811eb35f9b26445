/*
 * Checks the decoder helper's system call filter and resource limits by running each check in a
 * forked child and judging the child's wait status. Each child applies the filter or limits to
 * itself, so the test process itself is never restricted. A forbidden call must end the child with
 * SIGSYS, and allowed work must exit with 7. Exit codes from 90 up mark the step that failed.
 */
#include "decoder/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace vm::decoder {
namespace {

// The wait status of a child process that runs `body` and exits with what it returns.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // The child leaves through _exit with the body's result, so it never returns into the test
  // framework's code or runs the parent's exit handlers.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A normal exit, whatever its code, gives false.
bool EndedBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

// The helper is always built without the sanitizers, whose runtime reserves terabytes of address
// space and makes system calls of its own; a sanitized test process cannot stand in for it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(Sandbox, TheFilterEndsAHelperThatOpensConnectsOrStarts) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime needs calls the filter forbids";
  const std::pair<const char*, std::function<int()>> forbidden[] = {
      {"open", [] { return ::open("/etc/hostname", O_RDONLY); }},
      {"openat", [] { return ::openat(AT_FDCWD, "/tmp", O_RDONLY | O_DIRECTORY); }},
      {"create", [] { return ::open("/tmp/vellumark-sandbox-test", O_WRONLY | O_CREAT, 0600); }},
      {"socket", [] { return ::socket(AF_INET, SOCK_STREAM, 0); }},
      {"fork", [] { return static_cast<int>(::fork()); }},
      {"exec", [] { return ::execl("/bin/true", "true", nullptr); }},
      {"signal another", [] { return ::kill(getppid(), SIGCONT); }},
  };
  for (const auto& [what, call] : forbidden) {
    const int status = InChild([&call] {
      // 90 means the filter could not be installed; 91 means the forbidden call returned instead
      // of ending the child.
      if (!InstallSystemCallFilter()) return 90;
      call();
      return 91;
    });
    EXPECT_TRUE(EndedBy(status, SIGSYS)) << what << " status " << status;
  }

  // What a decode needs still works: memory, the descriptors it holds, writing its reply.
  int reply[2];
  // The pipe and memory file are opened before the fork, so the filtered child only uses
  // descriptors it already holds.
  ASSERT_EQ(pipe(reply), 0);
  const int pixels = memfd_create("test-pixels", MFD_CLOEXEC);
  ASSERT_GE(pixels, 0);
  const int status = InChild([&] {
    if (!InstallSystemCallFilter()) return 90;
    void* heap = std::malloc(64 << 20);
    if (heap == nullptr || ftruncate(pixels, 4096) != 0) return 92;
    void* shared = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, pixels, 0);
    if (shared == MAP_FAILED) return 93;
    static_cast<char*>(shared)[0] = 'p';
    std::free(heap);
    return write(reply[1], "ok", 2) == 2 ? 7 : 94;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  char got[2] = {};
  EXPECT_EQ(read(reply[0], got, 2), 2);
  char first = 0;
  // The parent reads offset 0 of the memory file to confirm that the child's store through the
  // shared mapping reached it.
  EXPECT_EQ(pread(pixels, &first, 1, 0), 1);
  EXPECT_EQ(first, 'p');
  close(reply[0]);
  close(reply[1]);
  close(pixels);
}

TEST(Sandbox, LimitsBoundMemoryAndProcessorTimeAndLeaveNoCoreFiles) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime needs more room than the limit";
  int status = InChild([] {
    if (!ApplyResourceLimits({0, 256u << 20})) return 90;
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    if (core.rlim_cur != 0 || core.rlim_max != 0) return 91;
    // One GiB is four times the 256 MiB passed above, so the allocation must fail and return 7.
    void* large = std::malloc(std::size_t{1} << 30);
    return large == nullptr ? 7 : 92;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;

  status = InChild([] {
    if (!ApplyResourceLimits({1, 0})) return 90;
    // The empty asm that uses spin keeps the compiler from removing the endless loop, so only
    // SIGXCPU can end this child.
    for (unsigned long spin = 0;; ++spin) asm volatile("" : : "r"(spin));
  });
  EXPECT_TRUE(EndedBy(status, SIGXCPU)) << status;
}

}  // namespace
}  // namespace vm::decoder
