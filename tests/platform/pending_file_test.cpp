/*
 * Checks PendingFile: writes go to a hidden file beside the target, the target keeps its old
 * content until commit puts the new content under its name, and an uncommitted or failed file
 * leaves nothing. An error found when the file is opened is kept and returned again by commit.
 * With CleanUpOnSignals installed, SIGINT and SIGTERM remove pending temporaries before the
 * process ends.
 */
#include "platform/pending_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/signal_cleanup.h"
#include "support/test_support.h"

namespace vm::platform {
namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so comparisons do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PendingFile, TheNameShowsTheOldFileUntilTheNewOneIsComplete) {
  test::TempDir folder;
  const std::string path = folder.file("planes.pgm");
  test::WriteWholeFile(path, "old");
  {
    PendingFile file(path);
    ASSERT_EQ(file.error(), 0);
    file.write("new ");
    file.write("content");
    EXPECT_EQ(test::ReadWholeFile(path), "old");
    EXPECT_EQ(NamesIn(folder.path()).size(), 2u) << "the old file and the hidden one";
    ASSERT_EQ(file.commit(), 0);
  }
  EXPECT_EQ(test::ReadWholeFile(path), "new content");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"planes.pgm"});
}

TEST(PendingFile, AFileNeverCommittedLeavesNothing) {
  test::TempDir folder;
  const std::string path = folder.file("sheet.png");
  test::WriteWholeFile(path, "old");
  {
    PendingFile file(path);
    // Leaving the scope without commit discards the hidden file.
    file.write("half of it");
  }
  EXPECT_EQ(test::ReadWholeFile(path), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"sheet.png"});

  // A folder that is not there: the error is kept and the commit reports it.
  PendingFile nowhere(folder.file("missing/sheet.png"));
  EXPECT_NE(nowhere.error(), 0);
  nowhere.write("ignored");
  EXPECT_NE(nowhere.commit(), 0);
  EXPECT_FALSE(test::FileExists(folder.file("missing/sheet.png")));
}

// Each signal runs in a forked child; the parent expects the child to end by that same signal, so
// the cleanup must let the signal's default action finish the process and _exit(0) is never
// reached.
TEST(PendingFile, AnInterruptedProcessLeavesNoTemporaryFile) {
  for (int signal : {SIGINT, SIGTERM}) {
    test::TempDir folder;
    const pid_t pid = fork();
    if (pid == 0) {
      CleanUpOnSignals();
      PendingFile first(folder.file("cyan.pgm"));
      PendingFile second(folder.file("white.pgm"));
      first.write("half");
      std::raise(signal);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal";
    EXPECT_TRUE(NamesIn(folder.path()).empty()) << signal;
  }
}

}  // namespace
}  // namespace vm::platform
