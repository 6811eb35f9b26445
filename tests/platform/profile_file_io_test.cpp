// What stands under a settings file's name is not always a plain file of a sensible size: the
// readers and the writer must neither hang, nor read without bound, nor replace what is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/profile_file.h"
#include "support/test_support.h"

namespace vm::profile {
namespace {

using test::FolderEntries;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// A blocking open of a pipe would wait for a writer forever; the alarm turns such a hang into a
// failed test run instead of one that stops only at the harness's timeout.
class NoHang {
 public:
  NoHang() { alarm(20); }
  ~NoHang() { alarm(0); }
};

// The kind of a file system entry and, for a link, where it points.
std::string Describe(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    return "link to " + std::filesystem::read_symlink(path, error).string();
  }
  if (S_ISFIFO(info.st_mode)) return "pipe";
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISREG(info.st_mode)) return "file";
  return "other";
}

TEST(ProfileFileForms, OnlyRegularFilesAreReadOrReplaced) {
  NoHang guard;
  struct Case {
    const char* name;
    void (*make)(const TempDir& dir, const std::string& path);
    int code;  // the refused write's code
  };
  const Case cases[] = {
      {"pipe", [](const TempDir&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       ENOTSUP},
      {"folder", [](const TempDir&, const std::string& p) { test::MakeFolder(p); }, EISDIR},
      {"dangling link",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(symlink("gone.ini", p.c_str()), 0); },
       3},
      {"link to a folder",
       [](const TempDir& d, const std::string& p) {
         test::MakeFolder(d.file("sub"));
         ASSERT_EQ(symlink("sub", p.c_str()), 0);
       },
       EISDIR},
      {"link to a pipe",
       [](const TempDir& d, const std::string& p) {
         ASSERT_EQ(mkfifo(d.file("pipe").c_str(), 0600), 0);
         ASSERT_EQ(symlink("pipe", p.c_str()), 0);
       },
       ENOTSUP},
      {"link to a device",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       ENOTSUP},
      {"link to itself",
       [](const TempDir&, const std::string& p) { ASSERT_EQ(symlink("s.ini", p.c_str()), 0); },
       ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("s.ini");
    c.make(dir, path);
    const std::string form = Describe(path);
    const std::vector<std::string> entries = FolderEntries(dir.path());

    EXPECT_EQ(ReadString(path, "A", "x", "fallback"), "fallback");
    EXPECT_TRUE(ReadSection(path, "A").empty());

    const WriteResult result = WriteString(path, "A", "x", "1");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(Describe(path), form);
    EXPECT_EQ(FolderEntries(dir.path()), entries) << "nothing made, nothing left behind";
  }
}

// A link to a regular file is how a dotfile manager keeps settings: the target is rewritten and
// the link stays, also when the link is relative and the target lies in another folder.
TEST(ProfileFileForms, ALinkToARegularFileIsWrittenThrough) {
  TempDir dir;
  test::MakeFolder(dir.file("dotfiles"));
  const std::string target = dir.file("dotfiles/s.ini");
  const std::string link = dir.file("s.ini");
  WriteWholeFile(target, "[A]\r\nx=1\r\n");
  ASSERT_EQ(symlink("dotfiles/s.ini", link.c_str()), 0);

  ASSERT_TRUE(WriteString(link, "A", "y", "2").ok);

  EXPECT_EQ(Describe(link), "link to dotfiles/s.ini");
  EXPECT_EQ(ReadWholeFile(target), "[A]\r\nx=1\r\ny=2\r\n");
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"dotfiles", "s.ini"}));
  EXPECT_EQ(FolderEntries(dir.file("dotfiles")), std::vector<std::string>{"s.ini"});
}

TEST(ProfileFileForms, AFileBeyondTheBoundIsNeitherReadNorRewritten) {
  TempDir dir;
  const std::string path = dir.file("s.ini");
  const std::string head = "[A]\r\nx=1\r\n;";
  const std::string atBound = head + std::string(kMaxFileBytes - head.size(), 'c');

  WriteWholeFile(path, atBound);
  EXPECT_EQ(ReadString(path, "A", "x"), "1");
  // Growing it past the bound would make it unreadable: the write is refused instead.
  EXPECT_EQ(WriteString(path, "A", "y", "2").code, EFBIG);
  EXPECT_EQ(ReadWholeFile(path), atBound);
  // A change that keeps the size is made.
  ASSERT_TRUE(WriteString(path, "A", "x", "2").ok);
  EXPECT_EQ(ReadString(path, "A", "x"), "2");

  const std::string beyond = atBound + "c";
  WriteWholeFile(path, beyond);
  EXPECT_EQ(ReadString(path, "A", "x", "fallback"), "fallback");
  EXPECT_TRUE(ReadSection(path, "A").empty());
  const WriteResult result = WriteString(path, "A", "x", "3");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, EFBIG);
  EXPECT_EQ(ReadWholeFile(path), beyond);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"s.ini"});
}

// Editors that save UTF-8 may put a byte-order mark in front of the first section's name.
TEST(ProfileFileForms, AByteOrderMarkIsSkippedAndKept) {
  const std::string bom = "\xEF\xBB\xBF";
  TempDir dir;
  const std::string path = dir.file("s.ini");
  WriteWholeFile(path, bom + "[Active]\r\nPrinter=Queue\r\nWhite Mask %=80\r\n");

  EXPECT_EQ(ReadString(path, "Active", "Printer"), "Queue");
  EXPECT_EQ(ReadSection(path, "active").size(), 2u);

  ASSERT_TRUE(WriteString(path, "Active", "Printer", "Other").ok);
  ASSERT_TRUE(WriteString(path, "Active", "Tray", "AUTO").ok);
  EXPECT_EQ(ReadWholeFile(path),
            bom + "[Active]\r\nPrinter=Other\r\nWhite Mask %=80\r\nTray=AUTO\r\n");

  // A file holding nothing but the mark gains its first section after it.
  WriteWholeFile(path, bom);
  ASSERT_TRUE(WriteString(path, "A", "x", "1").ok);
  EXPECT_EQ(ReadWholeFile(path), bom + "[A]\r\nx=1\r\n");

  // Only at the very start is it a mark; elsewhere the bytes are the line's own.
  WriteWholeFile(path, "[B]\r\n" + bom + "[A]\r\nx=1\r\n");
  EXPECT_EQ(ReadString(path, "A", "x", "none"), "none");
}

TEST(FileReplace, LeftoverTemporariesOfEndedWritersAreRemoved) {
  TempDir dir;
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);

  const auto name = [](pid_t pid) { return ".vmtmp-" + std::to_string(pid) + "-a1B2c3"; };
  const std::vector<std::string> gone = {name(ended), name(getpid())};
  const std::vector<std::string> kept = {name(running), ".vmtmp-x1y2z3", "s.ini", ".vmtmp-"};
  for (const std::vector<std::string>* names : {&gone, &kept}) {
    for (const std::string& n : *names) WriteWholeFile(dir.file(n), "[A]\r\nx=");
  }
  test::MakeFolder(dir.file(name(ended) + "x"));  // not a file: left alone

  platform::RemoveLeftoverTemporaries(dir.path());

  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  for (const std::string& n : gone) EXPECT_FALSE(test::FileExists(dir.file(n))) << n;
  for (const std::string& n : kept) EXPECT_TRUE(test::FileExists(dir.file(n))) << n;
  EXPECT_TRUE(test::FileExists(dir.file(name(ended) + "x")));
}

}  // namespace
}  // namespace vm::profile
