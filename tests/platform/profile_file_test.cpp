/*
 * Checks the settings file reader and writer against private profile rules: names match without
 * regard to case and surrounding blanks, the first copy of a section or key wins, values are
 * capped in length, and junk lines are skipped. Writes change only the target key's line, add a
 * new key after its section's last key and a new section at the end, end added lines with CR LF,
 * keep links and permissions, and refuse input that would not read back. Failures give numeric
 * reason codes mapped from errno and leave the old file and no temporary behind.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vm::profile {
namespace {

using test::FolderEntries;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// A hand-edited file: LF and CR LF endings mixed, odd spacing, comments, text before the first
// section, a duplicate key, and a section spelled in another case further down.
constexpr std::string_view kMixedFile =
    "stray=before any section\n"
    "; comment\r\n"
    "[ Active ]\r\n"
    "  Printer  =  Queue One \t\r\n"
    "Formula=a=b=c\n"
    "not a key line\n"
    "Empty=\r\n"
    "Printer=second copy is ignored\r\n"
    "\r\n"
    "[Other]\n"
    "Tray=Upper\n";

TEST(ProfileRead, FollowsPrivateProfileRules) {
  TempDir dir;
  const std::string path = dir.file("mixed.ini");
  WriteWholeFile(path, std::string(kMixedFile));

  struct Case {
    std::string_view section, key, expected;
  };
  const Case cases[] = {
      {"Active", "Printer", "Queue One"},  // blanks and tabs trimmed, first copy wins
      {"ACTIVE", "printer", "Queue One"},  // names match without regard to case
      {"Active", "Formula", "a=b=c"},      // the value starts after the first "="
      {"Active", "Empty", ""},             // present but empty is not missing
      {"other", "TRAY", "Upper"},
      {"Active", "stray", "<fallback>"},   // key lines before the first section are ignored
      {"Active", "not a key line", "<fallback>"},
      {"Active", "Tray", "<fallback>"},    // keys of another section are not seen
      {"Missing", "Printer", "<fallback>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadString(path, c.section, c.key, "<fallback>"), c.expected)
        << c.section << "/" << c.key;
  }
  // A missing file or folder gives the fallback, which is empty when not passed; a folder at the
  // path also gives the fallback.
  EXPECT_EQ(ReadString(dir.file("absent.ini"), "Active", "Printer", "<fallback>"), "<fallback>");
  EXPECT_EQ(ReadString(dir.file("no-folder/x.ini"), "Active", "Printer"), "");
  EXPECT_EQ(ReadString(dir.path(), "Active", "Printer", "dir"), "dir");  // a folder, not a file
}

TEST(ProfileRead, AWholeSectionComesInFileOrderFromItsFirstCopyOnly) {
  TempDir dir;
  const std::string path = dir.file("papers.ini");
  WriteWholeFile(path,
                 "[Other]\r\nNumber=9\r\n[ papers ]\r\n  Number = 2 \r\nnot a key\r\n"
                 "Custom1=a^1\nCustom1=shadowed\r\nCustom2=\r\n[Papers]\r\nCustom3=later\r\n");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // ReadSection keeps both Custom1 lines, unlike ReadString where the first copy wins, takes "
  // papers " as Papers, skips the line without "=", and ignores the later [Papers] copy holding
  // Custom3.
  EXPECT_EQ(ReadSection(path, "Papers"),
            (Entries{{"Number", "2"}, {"Custom1", "a^1"}, {"Custom1", "shadowed"}, {"Custom2", ""}}));
  EXPECT_TRUE(ReadSection(path, "Missing").empty());
  EXPECT_TRUE(ReadSection(dir.file("none.ini"), "Papers").empty());
}

TEST(ProfileRead, CapsValueLength) {
  TempDir dir;
  const std::string path = dir.file("long.ini");
  const std::string value(300, 'x');
  WriteWholeFile(path, "[S]\r\nK=" + value + "\r\n");

  // The default cap is 255 characters; the fifth argument lowers it, here to 60.
  EXPECT_EQ(ReadString(path, "S", "K"), value.substr(0, 255));
  EXPECT_EQ(ReadString(path, "S", "K", "", 60), value.substr(0, 60));
}

TEST(ProfileRead, SurvivesJunk) {
  TempDir dir;
  const std::string path = dir.file("junk.ini");
  // Eleven bytes with a NUL, high bytes and a stray CR, given with their length so the leading NUL
  // does not end the string.
  std::string junk("\x00\xff\xfe[\x01\x02=\x80\r\r\n", 11);
  junk += "[unclosed\n";
  junk += "[S]\n";
  junk += "no equals sign at all\n";
  junk += std::string(100000, 'k') + "\n";  // a 100000-character line
  junk += "Big=" + std::string(100000, 'v') + "\n";  // and a value as long
  junk += std::string("Nul=a\0b\n", 8);  // NUL inside a value
  junk += "Key=found\n";
  junk += "[";  // file ends mid-line
  WriteWholeFile(path, junk);

  // The reader gets past the unclosed header, the long keyless line and the NUL, caps Big at 255,
  // and keeps the NUL inside Nul's value.
  EXPECT_EQ(ReadString(path, "S", "Key"), "found");
  EXPECT_EQ(ReadString(path, "S", "Big"), std::string(255, 'v'));
  EXPECT_EQ(ReadString(path, "S", "Nul"), std::string("a\0b", 3));
  EXPECT_EQ(ReadString(path, "S", "Absent", "none"), "none");

  // Writing into such a file changes only what was asked for.
  ASSERT_TRUE(WriteString(path, "S", "Key", "new").ok);
  std::string expected = junk;
  // Only the nine characters of Key=found change; every other byte, junk included, stays as
  // written.
  expected.replace(expected.find("Key=found"), 9, "Key=new");
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(ProfileWrite, CreatesFileWithCrLfLines) {
  TempDir dir;
  const std::string path = dir.file("new.ini");
  ASSERT_TRUE(WriteString(path, "INI_INF", "Version", "2.08").ok);
  // The leading blank in " 0" is written as given, and a new file gets CR LF after every line.
  ASSERT_TRUE(WriteString(path, "Active", "TraySwitch", " 0").ok);
  EXPECT_EQ(ReadWholeFile(path), "[INI_INF]\r\nVersion=2.08\r\n[Active]\r\nTraySwitch= 0\r\n");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"new.ini"});
}

TEST(ProfileWrite, ReplacesInPlaceKeepingEverythingElse) {
  TempDir dir;
  const std::string path = dir.file("edit.ini");
  const std::string before =
      "; kept\n"
      "[Active]\n"
      "  TonerPercent = 40  \n"
      "Other=1\r\n"
      "[active]\n"
      "TonerPercent=in a later copy of the section\n";
  WriteWholeFile(path, before);

  // Section and key are given in another case; the first copy of Active is the one changed, the
  // spacing around "=" is dropped, and the later [active] copy is untouched.
  ASSERT_TRUE(WriteString(path, "ACTIVE", "tonerpercent", "55").ok);

  // The key keeps its spelling from the file and its line keeps the LF ending; nothing else moves.
  const std::string after =
      "; kept\n"
      "[Active]\n"
      "TonerPercent=55\n"
      "Other=1\r\n"
      "[active]\n"
      "TonerPercent=in a later copy of the section\n";
  EXPECT_EQ(ReadWholeFile(path), after);
  EXPECT_EQ(ReadString(path, "Active", "TonerPercent"), "55");
}

TEST(ProfileWrite, PlacesNewKeysAndSections) {
  struct Case {
    std::string name, before, section, key, after;
  };
  const Case cases[] = {
      {"new key after the section's last key, before blank lines and the next section",
       "[A]\r\nx=1\r\n; note\r\n\r\n\r\n[B]\r\ny=2\r\n", "a", "z",
       "[A]\r\nx=1\r\nz=v\r\n; note\r\n\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key in a section without keys goes right under its header",
       "[A]\r\n\r\n[B]\r\n", "A", "z", "[A]\r\nz=v\r\n\r\n[B]\r\n"},
      {"new key at the end of the last section, which lacks a final line break",
       "[A]\r\nx=1", "A", "z", "[A]\r\nx=1\r\nz=v\r\n"},
      {"new section at the end of the file", "[A]\r\nx=1\r\n\r\n", "B", "z",
       "[A]\r\nx=1\r\n\r\n[B]\r\nz=v\r\n"},
      {"new section after a last line without a line break", "top text", "B", "z",
       "top text\r\n[B]\r\nz=v\r\n"},
      {"a key before the first section does not count", "z=0\r\n", "B", "z",
       "z=0\r\n[B]\r\nz=v\r\n"},
      {"empty file", "", "B", "z", "[B]\r\nz=v\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("f.ini");
    WriteWholeFile(path, c.before);
    // Each case starts from its own folder and always writes the value v.
    ASSERT_TRUE(WriteString(path, c.section, c.key, "v").ok) << c.name;
    EXPECT_EQ(ReadWholeFile(path), c.after) << c.name;
  }
}

TEST(ProfileWrite, RefusesNamesAndValuesThatWouldNotReadBack) {
  TempDir dir;
  const std::string path = dir.file("f.ini");
  WriteWholeFile(path, "[A]\r\nx=1\r\n");
  struct Case {
    std::string_view section, key, value;
  };
  const Case cases[] = {
      {"", "x", "v"}, {"A", "", "v"}, {"A]", "x", "v"}, {"A", "x=y", "v"},
      {"A", "x", "two\r\nlines"}, {"A", "x", "a\nInjected=1"},
  };
  // Each case has an empty name, a "]" in the section, an "=" in the key or a line break in the
  // value, and all are refused with EINVAL without touching the file.
  for (const Case& c : cases) {
    WriteResult result = WriteString(path, c.section, c.key, c.value);
    EXPECT_FALSE(result.ok) << c.section << "/" << c.key;
    EXPECT_EQ(result.code, EINVAL);
  }
  EXPECT_EQ(ReadWholeFile(path), "[A]\r\nx=1\r\n");
}

TEST(ProfileWrite, MissingFolderIsPathNotFound) {
  TempDir dir;
  const std::string path = dir.file("gone/settings.ini");
  WriteResult result = WriteString(path, "A", "x", "1");
  EXPECT_FALSE(result.ok);
  // Code 3 is what a missing folder maps to, as the ENOENT case in ProfileErrors shows.
  EXPECT_EQ(result.code, 3);
  EXPECT_FALSE(test::FileExists(dir.file("gone")));  // folders are never created here
}

TEST(ProfileWrite, ReadOnlyFileIsAccessDeniedAndUntouched) {
  TempDir dir;
  const std::string path = dir.file("ro.ini");
  const std::string before = "[A]\nx=1\n";
  WriteWholeFile(path, before);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);

  WriteResult result = WriteString(path, "A", "x", "2");
  EXPECT_FALSE(result.ok);
  // A 0444 file yields code 5 and keeps its content, and no temporary is left in the folder.
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"ro.ini"});
}

TEST(ProfileWrite, KeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  const std::string target = dir.file("real.ini");
  const std::string link = dir.file("link.ini");
  WriteWholeFile(target, "[A]\r\nx=1\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.ini", link.c_str()), 0);

  // Writing through the link rewrites real.ini; the link stays a link and the target keeps mode
  // 0640.
  ASSERT_TRUE(WriteString(link, "A", "x", "2").ok);

  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(target), "[A]\r\nx=2\r\n");
}

// A write that fails half-way (here the file-size limit, as a full disk would) must leave the
// old file exactly as it was and no temporary file behind.
TEST(ProfileWrite, FailedWriteLeavesOriginalAndNoTempFile) {
  TempDir dir;
  const std::string path = dir.file("big.ini");
  const std::string before = "[A]\r\nx=" + std::string(4000, 'o') + "\r\n";
  WriteWholeFile(path, before);

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so crossing the size limit makes the write fail with EFBIG instead of
  // ending the test process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 1024 bytes is below the size of the file of more than 4000 bytes, so the rewrite cannot
  // complete.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  WriteResult result = WriteString(path, "A", "y", "more");

  // Limit and handler are restored right after the write, so the checks that read the file run
  // without the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.code, EFBIG);
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"big.ini"});
}

TEST(ProfileErrors, MapsErrnoToReasonNumbers) {
  struct Case {
    int err, code;
  };
  // Not-found errors map to 3, permission and read-only errors to 5, full disk and quota to 112,
  // and others such as EIO and EISDIR pass through unchanged.
  const Case cases[] = {{ENOENT, 3},   {ENOTDIR, 3},  {EACCES, 5}, {EPERM, 5},
                        {EROFS, 5},    {ENOSPC, 112}, {EDQUOT, 112}, {EIO, EIO},
                        {EISDIR, EISDIR}};
  for (const Case& c : cases) EXPECT_EQ(ErrorCodeFromErrno(c.err), c.code) << c.err;
}

}  // namespace
}  // namespace vm::profile
