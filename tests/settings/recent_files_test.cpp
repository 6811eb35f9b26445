/*
 * Exercises the recent-files store, a fixed-size binary file of six records. Each record is 501
 * little-endian UTF-16 units: a record-number unit, then up to 500 text units padded with blanks.
 * Records 1-5 hold the five newest paths, newest first, and record 6 holds the folder of the
 * newest. Helpers build expected images by hand, and the fixture compares files through Describe
 * so a failure prints readable text. Tests cover adding, moving, removing, length and encoding
 * limits, damaged or unusual files, and what happens when the file cannot be written.
 */
#include "settings/recent_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vm::settings {
namespace {

using namespace std::string_literals;
using test::ReadWholeFile;
using test::WriteWholeFile;

// One record written out by hand: the number unit, the text units, blanks up to 501 units.
std::string Record(char16_t number, std::u16string_view text) {
  std::u16string units(1, number);
  units += text;
  // Blanks pad the record to 501 units, and a longer text would be cut here.
  units.resize(501, u' ');
  std::string bytes;
  for (char16_t unit : units) {
    // Low byte first, so u'/' (0x2F) becomes the bytes 0x2F, 0x00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// A whole file from the texts of records 1-6.
std::string Image(const std::vector<std::u16string>& texts) {
  std::string bytes;
  for (std::size_t i = 0; i < 6; ++i) {
    // Records are numbered by the units '1' to '6'. Texts past the sixth are ignored and missing
    // ones stay blank.
    bytes += Record(static_cast<char16_t>(u'1' + i), i < texts.size() ? texts[i] : u"");
  }
  return bytes;
}

// File bytes in a readable form that still tells any two images apart, for failure messages:
// one line per record, units outside printable ASCII as \uXXXX, the blanks at the end counted.
std::string Describe(std::string_view bytes) {
  std::string out;
  // 1002 bytes is one record of 501 units. A shorter last chunk is described as far as it goes.
  for (std::size_t start = 0; start < bytes.size(); start += 1002) {
    const std::string_view record = bytes.substr(start, 1002);
    std::u16string units;
    // Pairs bytes low byte first. An odd trailing byte is left out here and reported below.
    for (std::size_t at = 0; at + 1 < record.size(); at += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(record[at]) |
                                     static_cast<unsigned char>(record[at + 1]) << 8);
    }
    std::size_t text = units.size();
    while (text > 0 && units[text - 1] == u' ') --text;
    for (std::size_t i = 0; i < text; ++i) {
      const char16_t unit = units[i];
      // A backslash is escaped too, so a literal backslash-u inside a path cannot be taken for an
      // escape.
      if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
        out += static_cast<char>(unit);
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
        out += escaped;
      }
    }
    // Printing the count of end blanks keeps images that differ only in padding apart. Record '1'
    // with text /p/ describes as 1/p/ +497 blanks.
    out += " +" + std::to_string(units.size() - text) + " blanks";
    if (record.size() % 2 != 0) out += " +1 byte";
    out += "\n";
  }
  return out;
}

class RecentFilesTest : public ::testing::Test {
 protected:
  std::string FileBytes() const { return ReadWholeFile(path_); }
  void ExpectFile(const std::string& expected) const {
    // Comparing descriptions rather than raw bytes keeps failure messages readable and still shows
    // every difference.
    EXPECT_EQ(Describe(FileBytes()), Describe(expected));
  }
  void SetFile(const std::string& bytes) const { WriteWholeFile(path_, bytes); }

  // dir_ is declared first, so it exists before files_ and path_ are initialised from its path.
  test::TempDir dir_;
  SettingsFiles files_{dir_.path(), dir_.path(), nullptr};
  std::string path_ = dir_.file("Used_Files.ini");
};

TEST_F(RecentFilesTest, FirstAddWritesAllSixRecords) {
  EXPECT_EQ(RecentFilesPath(files_), path_);
  EXPECT_EQ(LoadRecentFiles(files_), RecentFiles{});

  // The returned list always has five entries, and unused ones are empty strings.
  EXPECT_EQ(AddRecentFile(files_, "/p/a.png"), (RecentFiles{"/p/a.png", "", "", "", ""}));

  // Even the first add writes all six records, with the sixth holding /p, the folder of the new
  // path.
  const std::string expected = Record(u'1', u"/p/a.png") + Record(u'2', u"") + Record(u'3', u"") +
                               Record(u'4', u"") + Record(u'5', u"") + Record(u'6', u"/p");
  ASSERT_EQ(expected.size(), kRecentFileBytes);
  ExpectFile(expected);

  EXPECT_EQ(NewestFile(files_), "/p/a.png");
  EXPECT_EQ(RecentEntry(files_, 1), "/p/a.png");
  EXPECT_EQ(RecentEntry(files_, 2), "");
  // Any index outside 1-5, including 0, negative and large ones, reads the folder record.
  for (int folderIndex : {0, 6, -1, 99}) EXPECT_EQ(RecentEntry(files_, folderIndex), "/p");
}

TEST_F(RecentFilesTest, KeepsTheLastFiveNewestFirst) {
  // These five adds fill the list, so the sixth add pushes the oldest, /a/1.png, out.
  for (const char* path : {"/a/1.png", "/b/2.png", "/c/3.png", "/d/4.png", "/e/5.png"}) {
    AddRecentFile(files_, path);
  }
  const RecentFiles expected{"/f/6.png", "/e/5.png", "/d/4.png", "/c/3.png", "/b/2.png"};
  EXPECT_EQ(AddRecentFile(files_, "/f/6.png"), expected);
  EXPECT_EQ(LoadRecentFiles(files_), expected);
  EXPECT_EQ(RecentEntry(files_, 0), "/f");
  // The file keeps its fixed size after the list overflows.
  EXPECT_EQ(FileBytes().size(), kRecentFileBytes);
}

TEST_F(RecentFilesTest, FolderRecordFollowsTheNewestFile) {
  struct Case {
    std::string path, folder;
  };
  const Case cases[] = {
      {"/a.png", "/"}, {"/x/y/z.tif", "/x/y"}, {"bare.png", ""}, {"/p q/r s.png", "/p q"}};
  for (const Case& c : cases) {
    AddRecentFile(files_, c.path);
    EXPECT_EQ(RecentEntry(files_, 0), c.folder) << c.path;
  }
}

TEST_F(RecentFilesTest, AddingAListedPathMovesItToTheTop) {
  struct Case {
    std::string path;
    RecentFiles expected;
  };
  const Case cases[] = {
      {"/a/1.png", {"/a/1.png", "/b/2.png", "/c/3.png", "/d/4.png", "/e/5.png"}},
      {"/c/3.png", {"/c/3.png", "/a/1.png", "/b/2.png", "/d/4.png", "/e/5.png"}},
      {"/e/5.png", {"/e/5.png", "/a/1.png", "/b/2.png", "/c/3.png", "/d/4.png"}},
  };
  for (const Case& c : cases) {
    // The file is reset before each case, so every case starts from the same five entries.
    SetFile(Image({u"/a/1.png", u"/b/2.png", u"/c/3.png", u"/d/4.png", u"/e/5.png", u"/a"}));
    EXPECT_EQ(AddRecentFile(files_, c.path), c.expected) << c.path;
    EXPECT_EQ(LoadRecentFiles(files_), c.expected) << c.path;
    // Each listed path sits in a one-letter folder, so its first two characters are its folder:
    // /c/3.png gives /c.
    EXPECT_EQ(RecentEntry(files_, 0), c.path.substr(0, 2)) << c.path;
  }
}

// Linux paths are case-sensitive and a path is not the same file as a longer or shorter one.
TEST_F(RecentFilesTest, OnlyAWholeByteExactPathCountsAsListed) {
  struct Case {
    std::u16string listedInFile;
    std::string listed, added;
  };
  const Case cases[] = {
      {u"/p/a.png.bak", "/p/a.png.bak", "/p/a.png"},
      {u"/p/a.png", "/p/a.png", "/p/a.pn"},
      {u"/p/a.png", "/p/a.png", "/p/A.png"},
      {u"/q/p/a.png", "/q/p/a.png", "/p/a.png"},
      // The same letter in another normal form is another file name.
      {u"/p/\u00E9.png", "/p/\u00E9.png", "/p/e\u0301.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    // If the added path matched the listed one, it would move that entry instead of pushing it
    // down, giving two entries instead of the three expected.
    SetFile(Image({c.listedInFile, u"/p/b.png"}));
    const RecentFiles expected{c.added, c.listed, "/p/b.png", "", ""};
    EXPECT_EQ(AddRecentFile(files_, c.added), expected);
    EXPECT_EQ(LoadRecentFiles(files_), expected);
  }
}

TEST_F(RecentFilesTest, RemovingAnEntryMovesTheLaterOnesUp) {
  struct Case {
    int n;
    RecentFiles expected;
    std::string folder;
  };
  const Case cases[] = {
      {1, {"/b/2.png", "/c/3.png", "/d/4.png", "/e/5.png", ""}, "/b"},
      {2, {"/a/1.png", "/c/3.png", "/d/4.png", "/e/5.png", ""}, "/a"},
      {5, {"/a/1.png", "/b/2.png", "/c/3.png", "/d/4.png", ""}, "/a"},
  };
  for (const Case& c : cases) {
    SetFile(Image({u"/a/1.png", u"/b/2.png", u"/c/3.png", u"/d/4.png", u"/e/5.png", u"/a"}));
    // Entries after n move up one place and the fifth becomes empty. The folder record follows the
    // new first entry, so removing entry 1 changes it to /b.
    EXPECT_EQ(RemoveRecentFile(files_, c.n), c.expected) << c.n;
    EXPECT_EQ(LoadRecentFiles(files_), c.expected) << c.n;
    EXPECT_EQ(RecentEntry(files_, 0), c.folder) << c.n;
  }

  // Removing the only entry empties the folder record as well, leaving an all-blank image.
  SetFile(Image({u"/a/1.png", u"", u"", u"", u"", u"/a"}));
  RemoveRecentFile(files_, 1);
  ExpectFile(Image({}));
}

// A file holding only its first records: any rewrite would show as a change of size.
TEST_F(RecentFilesTest, RemovingOutsideOneToFiveChangesNothing) {
  const std::string before = Record(u'1', u"/a/1.png") + Record(u'2', u"/b/2.png");
  for (int n : {0, 6, -1}) {
    SCOPED_TRACE(n);
    SetFile(before);
    // The list is still returned as loaded from the two records present.
    EXPECT_EQ(RemoveRecentFile(files_, n), (RecentFiles{"/a/1.png", "/b/2.png", "", "", ""}));
    ExpectFile(before);
  }
}

TEST_F(RecentFilesTest, PathsTheFileCannotHoldAreNotAdded) {
  const std::string before = Record(u'1', u"/a/1.png");  // short: a rewrite would show
  // These are refused: the empty path, control characters including U+0000, blanks at either end,
  // and byte sequences that are not valid UTF-8.
  const std::string cases[] = {
      ""s,
      "/p/a\tb.png"s,
      "/p/a\nb.png"s,
      "/p/a\0b.png"s,
      " /p/a.png"s,
      "/p/a.png "s,
      "/p/\xFF.png"s,
      "/p/\xC3.png"s,          // cut short
      "/p/\xC0\xAF.png"s,      // overlong "/"
      "/p/\xED\xA0\x80.png"s,  // a surrogate in UTF-8
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    SetFile(before);
    // The returned list is the stored one, unchanged.
    EXPECT_EQ(AddRecentFile(files_, path), (RecentFiles{"/a/1.png", "", "", "", ""}));
    ExpectFile(before);
  }
}

// The limit is 500 UTF-16 units: a character outside the BMP counts twice, and one of several
// UTF-8 bytes inside it only once.
TEST_F(RecentFilesTest, LengthLimitCountsUtf16Units) {
  std::string euros = "/";
  for (int i = 0; i < 499; ++i) euros += "\u20AC";
  const std::string emoji = "\U0001F600";
  struct Case {
    std::string path;
    bool added;
  };
  // Lengths count UTF-16 units. / plus 499 a's is 500 units, and / plus 497 a's plus the emoji is
  // 1 + 497 + 2 = 500. The euro path is 500 units although it is 1498 bytes.
  const Case cases[] = {
      {"/" + std::string(499, 'a'), true},
      {"/" + std::string(500, 'a'), false},
      {"/" + std::string(497, 'a') + emoji, true},
      {"/" + std::string(498, 'a') + emoji, false},
      {euros, true},
      {euros + "x", false},
  };
  for (const Case& c : cases) {
    // An empty image is written each time, so a refused path leaves record 1 empty.
    SetFile(Image({}));
    const std::string expected = c.added ? c.path : "";
    // The message gives the byte size rather than printing the long path.
    EXPECT_EQ(AddRecentFile(files_, c.path)[0], expected) << c.path.size();
    EXPECT_EQ(NewestFile(files_), expected) << c.path.size();
    EXPECT_EQ(FileBytes().size(), kRecentFileBytes);
    // Record 2 stays empty, showing that a full record does not spill into the next one.
    EXPECT_EQ(RecentEntry(files_, 2), "") << c.path.size();
  }

  // A full record leaves no blank before the next record's number.
  AddRecentFile(files_, "/" + std::string(499, 'a'));
  EXPECT_EQ(Describe(FileBytes().substr(0, 1002)),
            Describe(Record(u'1', u"/" + std::u16string(499, u'a'))));
}

TEST_F(RecentFilesTest, CharactersOutsideTheBmpAreStoredAsSurrogatePairs) {
  const std::string path = "/p/\U0001F600 x/a.png";
  AddRecentFile(files_, path);
  // U+1F600 is written as the surrogate pair D83D DE00, both in record 1 and in the folder record.
  ExpectFile(Image({u"/p/\xD83D\xDE00 x/a.png", u"", u"", u"", u"", u"/p/\xD83D\xDE00 x"}));
  EXPECT_EQ(NewestFile(files_), path);
  EXPECT_EQ(RecentEntry(files_, 0), "/p/\U0001F600 x");
}

TEST_F(RecentFilesTest, MissingFileOrFolderInItsPlaceReadsAsEmpty) {
  EXPECT_EQ(LoadRecentFiles(files_), RecentFiles{});
  EXPECT_EQ(RecentEntry(files_, 0), "");

  test::MakeFolder(path_);
  EXPECT_EQ(LoadRecentFiles(files_), RecentFiles{});
  // The add still returns the new list, and the folder standing at the file's path is not replaced
  // by a file.
  EXPECT_EQ(AddRecentFile(files_, "/p/a.png"), (RecentFiles{"/p/a.png", "", "", "", ""}));
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(RecentFilesTest, MissingFolderIsNotAnError) {
  // The user folder does not exist. The list is returned anyway and the folder is not created.
  SettingsFiles elsewhere{dir_.file("missing"), dir_.path(), nullptr};
  EXPECT_EQ(AddRecentFile(elsewhere, "/p/a.png"), (RecentFiles{"/p/a.png", "", "", "", ""}));
  EXPECT_FALSE(test::FileExists(dir_.file("missing")));
}

// What a damaged file still holds is read, and kept by the next write.
TEST_F(RecentFilesTest, DamagedFilesGiveWhatTheyHold) {
  const std::string first = Record(u'1', u"/p/a.png");
  const std::string second = Record(u'2', u"/q/b.png");
  const std::string good = Image({u"/p/a.png", u"/q/b.png", u"", u"", u"", u"/p"});
  const std::string zeros(kRecentFileBytes, '\0');
  struct Case {
    std::string name, bytes;
    std::array<std::string, 6> expected;
  };
  // Records are read at fixed 1002-byte offsets. A cut record gives the units it has: 2 + 2 × 3
  // bytes is the number plus /p/. A lone trailing byte and anything past 6012 bytes are ignored,
  // zero units read as empty, and the record-number unit is not checked.
  const Case cases[] = {
      {"empty file", "", {}},
      {"one byte", "1", {}},
      {"only a record number", first.substr(0, 2), {}},
      {"first record cut in its text", first.substr(0, 2 + 2 * 3), {"/p/"}},
      {"second record cut", first + second.substr(0, 2 + 2 * 4), {"/p/a.png", "/q/b"}},
      {"odd length", first + second.substr(0, 2 + 2 * 4 + 1), {"/p/a.png", "/q/b"}},
      {"last record cut", good.substr(0, 5 * 1002 + 6), {"/p/a.png", "/q/b.png", "", "", "", "/p"}},
      {"tail past the image", good + "more text", {"/p/a.png", "/q/b.png", "", "", "", "/p"}},
      {"all zero bytes", zeros, {}},
      {"zero bytes after a record", first + zeros, {"/p/a.png"}},
      {"other record numbers", Image({u"/p/a.png"}).replace(0, 2, "X\0"s), {"/p/a.png"}},
      {"blanks kept in front", Image({u"  /p/a.png"}), {"  /p/a.png"}},
  };
  for (const Case& c : cases) {
    SetFile(c.bytes);
    EXPECT_EQ(DecodeRecentRecords(c.bytes), c.expected) << c.name;
    // RecentEntry reads the file itself, so it must agree with DecodeRecentRecords on the same
    // bytes.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(RecentEntry(files_, n), c.expected[n - 1]) << c.name;
    EXPECT_EQ(RecentEntry(files_, 0), c.expected[5]) << c.name;
  }

  // The odd-length file from above. The next add keeps both readable entries, including the cut
  // /q/b, and writes a complete image whose folder is /, the folder of /n.png.
  SetFile(first + second.substr(0, 2 + 2 * 4 + 1));
  EXPECT_EQ(AddRecentFile(files_, "/n.png"), (RecentFiles{"/n.png", "/p/a.png", "/q/b", "", ""}));
  ExpectFile(Image({u"/n.png", u"/p/a.png", u"/q/b", u"", u"", u"/"}));
}

// A record whose text holds something no path can is junk, not a path; its neighbours survive.
TEST_F(RecentFilesTest, RecordsHoldingJunkReadAsEmpty) {
  const std::u16string junk[] = {
      u"/p/\xD83D.png",         // high surrogate without its low half
      u"/p/\xDE00.png",         // low surrogate alone
      u"/p/a.png\xD83D",        // high surrogate as the last unit
      u"/p/\xDE00\xD83D.png",   // a pair the wrong way round
      u"/p/a"s + u'\0' + u"b",  // U+0000
      u"/p/a\tb",
      u"/p/a\x1F",
  };
  for (const std::u16string& text : junk) {
    // The pointer difference gives the index of the failing junk text.
    SCOPED_TRACE(&text - junk);
    SetFile(Image({u"/p/ok.png", text, u"/p/too.png", u"", u"", u"/p"}));
    // The junk record reads as empty in place, so /p/too.png stays third rather than moving up.
    EXPECT_EQ(LoadRecentFiles(files_), (RecentFiles{"/p/ok.png", "", "/p/too.png", "", ""}));
  }
}

TEST_F(RecentFilesTest, AddTrimsHandEditedBlanksBeforeComparing) {
  // Leading blanks survive reading, as the damaged-files test shows, but are trimmed for
  // comparison. The hand-edited entry therefore counts as /p/a.png and is moved up rather than
  // duplicated.
  SetFile(Image({u"/p/b.png", u"  /p/a.png", u"", u"", u"", u"/p"}));
  EXPECT_EQ(AddRecentFile(files_, "/p/a.png"), (RecentFiles{"/p/a.png", "/p/b.png", "", "", ""}));
  ExpectFile(Image({u"/p/a.png", u"/p/b.png", u"", u"", u"", u"/p"}));
}

TEST_F(RecentFilesTest, ReadOnlyFileIsLeftAsItIs) {
  const std::string before = Image({u"/a/1.png", u"", u"", u"", u"", u"/a"});
  SetFile(before);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);

  // The new list is still returned for use in memory although it cannot be stored.
  EXPECT_EQ(AddRecentFile(files_, "/b/2.png"), (RecentFiles{"/b/2.png", "/a/1.png", "", "", ""}));
  ExpectFile(before);
}

TEST_F(RecentFilesTest, UnreadableFileReadsAsEmpty) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  SetFile(Image({u"/a/1.png", u"", u"", u"", u"", u"/a"}));
  // Write-only permission makes opening for reading fail, and that must read as an empty list.
  ASSERT_EQ(chmod(path_.c_str(), 0200), 0);
  EXPECT_EQ(LoadRecentFiles(files_), RecentFiles{});
}

TEST_F(RecentFilesTest, WritesThroughASymbolicLinkKeepingIt) {
  const std::string real = dir_.file("real.bin");
  WriteWholeFile(real, Image({}));
  // A relative link target resolves against the link's own folder, so the link points at real.bin.
  ASSERT_EQ(symlink("real.bin", path_.c_str()), 0);

  AddRecentFile(files_, "/p/a.png");

  struct stat info {};
  // lstat looks at the link itself: it must still be a link after the write, while the data lands
  // in real.bin.
  ASSERT_EQ(lstat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(Describe(ReadWholeFile(real)),
            Describe(Image({u"/p/a.png", u"", u"", u"", u"", u"/p"})));
}

// A pipe must not hang the start, and only a link to a regular file is written through: the list
// is then kept in memory only, and what stands under the name stays as it was.
TEST_F(RecentFilesTest, OnlyARegularFileOrALinkToOneIsReadOrReplaced) {
  alarm(20);  // a blocking open of the pipe would otherwise hang the run
  struct Case {
    const char* name;
    int (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }},
      {"dangling link", [](const std::string& p) { return symlink("gone.bin", p.c_str()); }},
      {"link to a device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // Each case gets a fresh folder, so the only thing under the recent-files name is what this
    // case made.
    const SettingsFiles files{dir.path(), dir.path(), nullptr};
    const std::string path = RecentFilesPath(files);
    ASSERT_EQ(c.make(path), 0);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    EXPECT_EQ(LoadRecentFiles(files), RecentFiles{});
    EXPECT_EQ(AddRecentFile(files, "/p/a.png"), (RecentFiles{"/p/a.png", "", "", "", ""}));

    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    // An unchanged mode shows nothing was put in its place, and the dangling link's target was not
    // created.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_FALSE(test::FileExists(dir.file("gone.bin")));
  }
  // Cancels the pending alarm once every case has finished.
  alarm(0);
}

// The encoder is public: whatever it is given, it writes a full image that reads back either as
// the entry (without end blanks) or as nothing.
TEST(RecentRecords, EncoderWritesOnlyWhatReadsBack) {
  const std::array<std::string, 6> entries = {
      "  /p/a.png  ", "/p/\xFF", "/p/a\nb", "/" + std::string(500, 'x'), "", "/p"};
  const std::string image = EncodeRecentRecords(entries);
  EXPECT_EQ(Describe(image), Describe(Image({u"/p/a.png", u"", u"", u"", u"", u"/p"})));
  EXPECT_EQ(DecodeRecentRecords(image),
            (std::array<std::string, 6>{"/p/a.png", "", "", "", "", "/p"}));
}

}  // namespace
}  // namespace vm::settings
