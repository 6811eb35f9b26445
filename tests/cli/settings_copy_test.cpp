/*
 * Tests SettingsCopy, which copies the stored user and shared settings files into a fresh folder
 * under TMPDIR so that a run can read and write settings there while the stored files stay as they
 * were. The Stored fixture makes the two data folders and a temporary-files folder, and points
 * TMPDIR at that folder while it lives. The tests check which files are copied and which are left
 * out, the folder's permissions, that the folder is removed when the copy is destroyed, and the
 * text error() gives when no folder can be made.
 */
#include "cli/settings_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile_file.h"
#include "settings/recent_files.h"
#include "settings/settings_files.h"
#include "support/test_support.h"

namespace vm::cli {
namespace {

using test::FileExists;
using test::ReadWholeFile;
using test::WriteWholeFile;

// The stored data folders and a temporary-files folder of the test's own.
struct Stored {
  test::TempDir root;
  std::string user = root.file("user"), shared = root.file("shared"), tmp = root.file("tmp");
  // Declared after tmp so it is built from it; every copy a test makes then lands inside root and
  // is removed with it.
  test::ScopedVariable tmpdir{"TMPDIR", tmp};

  Stored() {
    for (const std::string& folder : {user, shared, tmp}) test::MakeFolder(folder);
  }
};

TEST(SettingsCopy, TheRunReadsTheStoredFilesAndWritesOnlyItsCopy) {
  Stored stored;
  const std::string userIni = "[Active]\r\nTop Margin=4000\r\n";
  const std::string sharedIni = "[Active]\r\nColour Set=on\r\n";
  const std::string recent(settings::kRecentFileBytes, '\x20');
  WriteWholeFile(stored.user + "/Vellumarkf.ini", userIni);
  WriteWholeFile(stored.user + "/Used_Files.ini", recent);
  WriteWholeFile(stored.shared + "/Vellumarkf.ini", sharedIni);
  WriteWholeFile(stored.user + "/photo.vcfg", "a configuration: not the run's to copy");
  std::string folder;
  {
    const SettingsCopy copy(stored.user, stored.shared);
    ASSERT_EQ(copy.error(), "");
    // Both copy folders sit inside one private folder, so their parent is the one whose name and
    // mode are checked.
    folder = std::filesystem::path(copy.userFolder()).parent_path();
    EXPECT_EQ(folder.rfind(stored.tmp + "/vellumark-print.", 0), 0u) << folder;
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits, leaving only the permission, setuid, setgid and
    // sticky bits to compare with 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const settings::SettingsFiles files{copy.userFolder(), copy.sharedFolder(), nullptr};
    EXPECT_EQ(ReadWholeFile(settings::UserSettingsFile(files)), userIni);
    EXPECT_EQ(ReadWholeFile(settings::RecentFilesPath(files)), recent);
    EXPECT_EQ(ReadWholeFile(settings::SharedSettingsFile(files)), sharedIni);
    EXPECT_FALSE(FileExists(copy.userFolder() + "/photo.vcfg"));

    EXPECT_TRUE(settings::WriteUserSetting(files, "Active", "Top Margin", "1296"));
    EXPECT_TRUE(settings::WriteSharedSetting(files, "Active", "Colour Set", "off"));
    settings::AddRecentFile(files, "/pictures/a.png");
    EXPECT_EQ(settings::ReadUserSetting(files, "Active", "Top Margin"), "1296");
  }
  // The copy has been destroyed at the closing brace above, so its folder must be gone by now.
  EXPECT_EQ(ReadWholeFile(stored.user + "/Vellumarkf.ini"), userIni);
  EXPECT_EQ(ReadWholeFile(stored.user + "/Used_Files.ini"), recent);
  EXPECT_EQ(ReadWholeFile(stored.shared + "/Vellumarkf.ini"), sharedIni);
  EXPECT_FALSE(FileExists(folder)) << "the copy goes with the run";
}

// What the window could not read as a settings file is not in the copy either; a link is read
// through, as the window reads it.
TEST(SettingsCopy, OnlyRegularFilesAreCopiedAndMissingOnesStayMissing) {
  Stored stored;
  const std::string elsewhere = stored.root.file("kept-elsewhere.ini");
  WriteWholeFile(elsewhere, "[Active]\r\nUnit=I\r\n");
  // A link, a pipe and a folder stand where the three settings files would be; only the link leads
  // to a regular file.
  ASSERT_EQ(symlink(elsewhere.c_str(), (stored.user + "/Vellumarkf.ini").c_str()), 0);
  ASSERT_EQ(mkfifo((stored.user + "/Used_Files.ini").c_str(), 0600), 0);
  test::MakeFolder(stored.shared + "/Vellumarkf.ini");

  const SettingsCopy copy(stored.user, stored.shared);
  ASSERT_EQ(copy.error(), "");
  EXPECT_EQ(ReadWholeFile(copy.userFolder() + "/Vellumarkf.ini"), "[Active]\r\nUnit=I\r\n");
  struct stat info {};
  ASSERT_EQ(lstat((copy.userFolder() + "/Vellumarkf.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "a copy, not the link";
  EXPECT_FALSE(FileExists(copy.userFolder() + "/Used_Files.ini"));
  EXPECT_FALSE(FileExists(copy.sharedFolder() + "/Vellumarkf.ini"));

  // No data folders at all: two empty folders stand in for them.
  const SettingsCopy fresh(stored.root.file("no-user"), stored.root.file("no-shared"));
  ASSERT_EQ(fresh.error(), "");
  EXPECT_TRUE(std::filesystem::is_empty(fresh.userFolder()));
  EXPECT_TRUE(std::filesystem::is_empty(fresh.sharedFolder()));
  // Missing sources are not created as a side effect of copying them.
  EXPECT_FALSE(FileExists(stored.root.file("no-user")));

  // Nor is a file too long to be a settings file, which the window does not read either.
  Stored big;
  // The header takes 19 bytes, so the file is kMaxFileBytes + 19 bytes long, just past the limit.
  WriteWholeFile(big.shared + "/Vellumarkf.ini",
                 "[Active]\r\nUnit=I\r\n;" + std::string(profile::kMaxFileBytes, 'c'));
  const SettingsCopy bounded(big.user, big.shared);
  ASSERT_EQ(bounded.error(), "");
  EXPECT_FALSE(FileExists(bounded.sharedFolder() + "/Vellumarkf.ini"));
}

TEST(SettingsCopy, ACopyThatCannotBeMadeSaysWhy) {
  Stored stored;
  // This overrides the fixture's TMPDIR with a folder that does not exist; the fixture's value
  // comes back when this variable goes out of scope.
  test::ScopedVariable nowhere("TMPDIR", stored.root.file("missing"));
  const SettingsCopy copy(stored.user, stored.shared);
  EXPECT_NE(copy.error().find("cannot make a private folder for the settings"), std::string::npos)
      << copy.error();
  // The reason is the system's own text for a missing folder.
  EXPECT_NE(copy.error().find("No such file or directory"), std::string::npos) << copy.error();
}

}  // namespace
}  // namespace vm::cli
