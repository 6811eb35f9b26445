// The single-instance lock: one instance per user, and other users unaffected.
#include "platform/instance_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace vm::platform {
namespace {

// The process id keeps concurrent runs of the suite from sharing a lock.
std::string UniqueName() { return "vellumark-lock-test-" + std::to_string(::getpid()); }

TEST(InstanceLock, SecondTakeBySameUserFindsTheFirstAndTheLockEndsWithItsHolder) {
  const std::string name = UniqueName();
  {
    const InstanceCheck first = AcquireInstanceLock(name);
    ASSERT_TRUE(first.lock.held());
    EXPECT_FALSE(first.alreadyRunning);
    // The same user taking it again sees the first holder and gets no lock; leaving the block
    // drops the first lock, so the take after it succeeds.
    const InstanceCheck second = AcquireInstanceLock(name);
    EXPECT_TRUE(second.alreadyRunning);
    EXPECT_FALSE(second.lock.held());
  }
  EXPECT_TRUE(AcquireInstanceLock(name).lock.held());
}

TEST(InstanceLock, AnotherUserStartsWhileTheFirstHoldsTheirs) {
  if (::getuid() != 0) GTEST_SKIP() << "switching to another user needs root";
  const std::string name = UniqueName();
  const InstanceCheck mine = AcquireInstanceLock(name);
  ASSERT_TRUE(mine.lock.held());

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child switches to user and group 65534; exit code 2 means the switch itself failed.
  if (child == 0) {
    // The nobody user: exit 0 when it got a lock of its own, 1 when it saw ours.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const InstanceCheck theirs = AcquireInstanceLock(name);
    ::_exit(theirs.lock.held() && !theirs.alreadyRunning ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// With a 300-character name the first 100 characters still differ between uid 0 and uid 1000, so
// cutting a long name keeps the user id in it.
TEST(InstanceLock, NamesCarryTheUserIdEvenWhenCutToTheSocketLimit) {
  const std::string longName(300, 'x');
  EXPECT_NE(UserInstanceLockName(longName, 0).substr(0, 100),
            UserInstanceLockName(longName, 1000).substr(0, 100));
}

}  // namespace
}  // namespace vm::platform
