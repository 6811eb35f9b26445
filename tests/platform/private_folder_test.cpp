/*
 * Checks PrivateFolder: it creates a folder under TMPDIR whose name starts with the given prefix
 * and a dot, with mode 0700, reports a failed creation through error() with an empty path, and
 * removes the folder with everything in it when destroyed or when SIGINT, SIGTERM or SIGHUP
 * arrives after CleanUpOnSignals. Symbolic links inside are removed without being followed, so
 * their targets outside stay intact.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/pending_file.h"
#include "platform/signal_cleanup.h"
#include "support/test_support.h"

namespace vm::platform {
namespace {

bool IsEmptyFolder(const std::string& path) { return std::filesystem::is_empty(path); }

// What a run leaves in its folder: files, a folder of files, and links out of it.
void FillWithAllKinds(const std::string& folder, const std::string& outside) {
  // Covers nested folders, a hidden file, and links to a file and to a folder outside, the cases a
  // removal that follows links would get wrong.
  test::MakeFolder(folder + "/user/deeper");
  test::WriteWholeFile(folder + "/user/Vellumarkf.ini", "[Active]\r\n");
  test::WriteWholeFile(folder + "/user/deeper/x", "x");
  test::WriteWholeFile(folder + "/.hidden", "");
  ASSERT_EQ(symlink(outside.c_str(), (folder + "/to-file").c_str()), 0);
  ASSERT_EQ(symlink(std::filesystem::path(outside).parent_path().c_str(), (folder + "/to-folder").c_str()), 0);
}

TEST(PrivateFolder, OnlyItsUserEntersAndItGoesWithEverythingInIt) {
  test::TempDir root;
  test::ScopedVariable tmpdir("TMPDIR", root.path());
  const std::string outside = root.file("outside.txt");
  test::WriteWholeFile(outside, "not ours");
  std::string path;
  {
    PrivateFolder folder("vellumark-print");
    ASSERT_EQ(folder.error(), 0);
    path = folder.path();
    // rfind with position 0 is a starts-with test on the TMPDIR prefix.
    EXPECT_EQ(path.rfind(root.file("vellumark-print."), 0), 0u) << path;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    FillWithAllKinds(path, outside);
  }
  EXPECT_FALSE(test::FileExists(path));
  // Links were removed, not followed.
  EXPECT_EQ(test::ReadWholeFile(outside), "not ours");
  // Only outside.txt may remain in the root once the folder is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(PrivateFolder, AFolderThatCannotBeMadeIsAnErrorAndLeavesNothing) {
  test::TempDir root;
  test::ScopedVariable tmpdir("TMPDIR", root.file("missing"));
  PrivateFolder folder("vellumark-print");
  // TMPDIR names a folder that does not exist, so creation fails with ENOENT and nothing is made.
  EXPECT_EQ(folder.error(), ENOENT);
  EXPECT_TRUE(folder.path().empty());
  EXPECT_TRUE(IsEmptyFolder(root.path()));
}

TEST(PrivateFolder, ASignalRemovesItAndThePendingFilesBeforeTheProcessEnds) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    test::TempDir root;
    const std::string outside = root.file("outside.txt");
    test::WriteWholeFile(outside, "not ours");
    test::MakeFolder(root.file("tmp"));
    test::MakeFolder(root.file("out"));
    const pid_t pid = fork();
    if (pid == 0) {
      CleanUpOnSignals();
      // TMPDIR is set in the child only, after the handlers are installed, so the parent's
      // environment is unchanged.
      setenv("TMPDIR", root.file("tmp").c_str(), 1);
      PrivateFolder folder("vellumark-print");
      FillWithAllKinds(folder.path(), outside);
      PendingFile planes(root.file("out/cyan.pgm"));
      planes.write("half");
      std::raise(signal);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal";
    EXPECT_TRUE(IsEmptyFolder(root.file("tmp"))) << signal;
    EXPECT_TRUE(IsEmptyFolder(root.file("out"))) << signal;
    EXPECT_EQ(test::ReadWholeFile(outside), "not ours");
  }
}

}  // namespace
}  // namespace vm::platform
