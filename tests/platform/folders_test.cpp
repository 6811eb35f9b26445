/*
 * Checks the folder helpers: which environment variable decides the user and shared data folders,
 * how MakeFolders builds nested paths and refuses files in the way, that the running program's
 * folder is found, and where program data is taken from relative to a bin folder.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace vm::platform {
namespace {

using test::ScopedVariable;

// Falls back to an empty string when getcwd fails, for example on a path longer than the buffer.
std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(DataFolders, TakeTheFirstSourceThatIsSet) {
  using Value = std::optional<std::string>;
  struct Case {
    Value userDir, xdg, home, sharedDir;
    std::string user, shared;
  };
  const std::string here = CurrentFolder();
  // Worked cases: a set user folder wins and loses its trailing slash; an empty one is skipped for
  // the XDG folder; a relative XDG value is skipped for HOME; with XDG and HOME both empty the
  // current folder is used; the shared folder falls back to /var/lib when unset or empty.
  const Case cases[] = {
      {"/u/own/", "/xdg", "/home/me", "/s/shared", "/u/own", "/s/shared"},
      {"", "/xdg", "/home/me", std::nullopt, "/xdg/Vellumarkf", "/var/lib/Vellumarkf"},
      {std::nullopt, "relative", "/home/me", "", "/home/me/.config/Vellumarkf",
       "/var/lib/Vellumarkf"},
      {std::nullopt, std::nullopt, "/home/me/", std::nullopt, "/home/me/.config/Vellumarkf",
       "/var/lib/Vellumarkf"},
      {std::nullopt, "", "", std::nullopt, here + "/Vellumarkf", "/var/lib/Vellumarkf"},
  };
  for (const Case& c : cases) {
    ScopedVariable user("VELLUMARK_USER_DIR", c.userDir);
    ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedVariable home("HOME", c.home);
    ScopedVariable shared("VELLUMARK_SHARED_DIR", c.sharedDir);
    DataFolders folders = GetDataFolders();
    EXPECT_EQ(folders.user, c.user);
    EXPECT_EQ(folders.shared, c.shared);
  }
}

TEST(Folders, MakeFoldersCreatesMissingLevels) {
  test::TempDir dir;
  // The doubled slash checks that an empty path component is tolerated.
  const std::string deep = dir.file("a/b//c");
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(MakeFolders(deep));  // existing is fine
  struct stat info {};
  ASSERT_EQ(stat(dir.file("a/b/c").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  test::WriteWholeFile(dir.file("file"), "x");
  // A regular file at the path, or standing as a parent of it, makes MakeFolders fail.
  EXPECT_FALSE(MakeFolders(dir.file("file")));
  EXPECT_FALSE(MakeFolders(dir.file("file/below")));
}

TEST(Folders, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(test::FileExists(folder + "/test_platform"));
}

// Installed, the data sits in share/vellumark beside bin; in the build tree, beside the program.
TEST(Folders, ProgramDataIsTheInstalledShareFolderElseTheProgramsOwn) {
  test::TempDir root;
  const std::string bin = root.file("prefix/bin");
  ASSERT_TRUE(MakeFolders(bin));
  EXPECT_EQ(ProgramDataFolderFor(bin), bin);
  test::WriteWholeFile(root.file("prefix/share"), "");  // not a folder
  EXPECT_EQ(ProgramDataFolderFor(bin), bin);
  ASSERT_EQ(::unlink(root.file("prefix/share").c_str()), 0);
  ASSERT_TRUE(MakeFolders(root.file("prefix/share/vellumark")));
  EXPECT_EQ(ProgramDataFolderFor(bin), root.file("prefix/share/vellumark"));
}

}  // namespace
}  // namespace vm::platform
