/*
 * Tests the copy of delivered configuration files into a user folder and the shipped files
 * themselves. Only plain files whose name ends in ".vcfg", in any case, are copied, and only when
 * the target has nothing under that name, so the user's own files and links always stay. At most
 * kMaxDeliveredConfigurations are copied, taken in name order, and a missing source, a missing
 * target, a target that is a file or a read-only target copies nothing and leaves nothing behind.
 * The shipped files must read with the intended values and save back to the same bytes.
 */
#include "settings/delivered_configurations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "settings/saved_configuration.h"
#include "support/test_support.h"

namespace vm::settings {
namespace {

using Names = std::vector<std::string>;

TEST(DeliveredConfigurations, CopiesOnlyNewNamesAndNeverOverwrites) {
  test::TempDir source;
  test::TempDir target;
  test::WriteWholeFile(source.file("a.vcfg"), "[Active]\r\nWhite Mask %=10%\r\n");
  test::WriteWholeFile(source.file("b.VCFG"), "[Active]\r\nWhite Mask %=20%\r\n");
  test::WriteWholeFile(source.file("notes.txt"), "not a configuration");
  test::WriteWholeFile(source.file("vcfg"), "no ending");
  test::MakeFolder(source.file("folder.vcfg"));
  test::WriteWholeFile(target.file("a.vcfg"), "the user's own");
  // A link under a delivered name is the user's too, even when it leads nowhere.
  test::WriteWholeFile(source.file("c.vcfg"), "[Active]\r\n");
  // A link that leads nowhere still takes the name "c.vcfg", so it must be neither followed nor
  // replaced.
  ASSERT_EQ(symlink("/nonexistent/elsewhere", target.file("c.vcfg").c_str()), 0);

  // "a.vcfg" and "c.vcfg" are taken, and the other source entries are not ".vcfg" files, so only
  // "b.VCFG" is copied.
  EXPECT_EQ(CopyDeliveredConfigurations(source.path(), target.path()), Names{"b.VCFG"});
  EXPECT_EQ(test::ReadWholeFile(target.file("a.vcfg")), "the user's own");
  EXPECT_EQ(test::ReadWholeFile(target.file("b.VCFG")), "[Active]\r\nWhite Mask %=20%\r\n");
  EXPECT_EQ(test::FolderEntries(target.path()), (Names{"a.vcfg", "b.VCFG", "c.vcfg"}));

  // A second run finds every name taken.
  EXPECT_TRUE(CopyDeliveredConfigurations(source.path(), target.path()).empty());
}

TEST(DeliveredConfigurations, AtMostTwentyOneInNameOrder) {
  test::TempDir source;
  test::TempDir target;
  for (int i = 0; i < 30; ++i) {
    // The zero padding makes name order the same as number order, so "00" to "20" are the 21 names
    // copied.
    const std::string name = (i < 10 ? "0" : "") + std::to_string(i) + ".vcfg";
    test::WriteWholeFile(source.file(name), "[Active]\r\n");
  }
  const Names copied = CopyDeliveredConfigurations(source.path(), target.path());
  ASSERT_EQ(copied.size(), kMaxDeliveredConfigurations);
  EXPECT_EQ(copied.front(), "00.vcfg");
  EXPECT_EQ(copied.back(), "20.vcfg");
  EXPECT_EQ(test::FolderEntries(target.path()).size(), kMaxDeliveredConfigurations);
}

TEST(DeliveredConfigurations, MissingSourceOrTargetThatIsAFileCopiesNothing) {
  test::TempDir dir;
  test::MakeFolder(dir.file("source"));
  test::WriteWholeFile(dir.file("source/a.vcfg"), "[Active]\r\n");
  test::WriteWholeFile(dir.file("target-file"), "x");

  EXPECT_TRUE(CopyDeliveredConfigurations(dir.file("no-source"), dir.path()).empty());
  // A target that is a file is left exactly as it was.
  EXPECT_TRUE(CopyDeliveredConfigurations(dir.file("source"), dir.file("target-file")).empty());
  EXPECT_EQ(test::ReadWholeFile(dir.file("target-file")), "x");
  EXPECT_TRUE(CopyDeliveredConfigurations(dir.file("source"), dir.file("no-target")).empty());
  // A missing target folder is not created.
  EXPECT_FALSE(test::FileExists(dir.file("no-target")));
}

TEST(DeliveredConfigurations, ReadOnlyTargetIsSkippedWithoutLeftovers) {
  // Root ignores the mode bits, so the read-only case cannot be tested as root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::TempDir source;
  test::TempDir target;
  test::WriteWholeFile(source.file("a.vcfg"), "[Active]\r\n");
  // Write access is restored before the listing so the temporary folder can be removed; 0555 alone
  // still allows reading it.
  ASSERT_EQ(chmod(target.path().c_str(), 0555), 0);
  EXPECT_TRUE(CopyDeliveredConfigurations(source.path(), target.path()).empty());
  ASSERT_EQ(chmod(target.path().c_str(), 0755), 0);
  // A failed copy must leave no partial file behind.
  EXPECT_TRUE(test::FolderEntries(target.path()).empty());
}

// The files the program ships read back as each is meant: full white under dark transfers, no
// white on light media, and a label sheet's wide margins.
TEST(DeliveredConfigurations, ShippedFilesReadAsMeant) {
  const std::string folder = VELLUMARK_CONFIG_DIR;
  EXPECT_EQ(ListDeliveredConfigurations(folder),
            (Names{"a4-label-sheet-3x7.vcfg", "dark-transfer-strong-white.vcfg",
                   "light-media-no-white.vcfg"}));

  const ConfigurationRead dark = ReadConfigurationFile(folder + "/dark-transfer-strong-white.vcfg");
  ASSERT_TRUE(dark.ok);
  EXPECT_EQ(dark.configuration.whiteMaskPercent, 100);
  EXPECT_EQ(dark.configuration.tonerOn, 1);
  EXPECT_EQ(dark.configuration.tonerPercent, 100);
  // BrightnessShownAt converts the stored slider position into the value shown for it.
  EXPECT_EQ(BrightnessShownAt(dark.configuration.brightnessSliderPosition), 3);

  const ConfigurationRead light = ReadConfigurationFile(folder + "/light-media-no-white.vcfg");
  ASSERT_TRUE(light.ok);
  EXPECT_EQ(light.configuration.whiteMaskPercent, 0);
  EXPECT_EQ(light.configuration.tonerOn, 0);
  EXPECT_EQ(light.configuration.brightnessSliderPosition, 50);

  const ConfigurationRead label = ReadConfigurationFile(folder + "/a4-label-sheet-3x7.vcfg");
  ASSERT_TRUE(label.ok);
  EXPECT_EQ(label.configuration.paperText, "A4");
  // Margins are kept as text and compared exactly as stored.
  EXPECT_EQ(label.configuration.margins.top, "4294");
  EXPECT_EQ(label.configuration.margins.bottom, "4294");
  EXPECT_EQ(label.configuration.margins.left, "2055");
  EXPECT_EQ(label.configuration.margins.right, "2055");

  // Each holds every key a save writes, in the order it writes them, and nothing else: saving
  // what was read gives the file back byte for byte.
  for (const std::string& name : ListDeliveredConfigurations(folder)) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    // Saving a configuration that was just read must give the file's exact bytes, so each key is
    // present, in the order written, with nothing extra.
    EXPECT_EQ(ConfigurationText(ReadConfigurationFile(path).configuration),
              test::ReadWholeFile(path));
  }
}

}  // namespace
}  // namespace vm::settings
