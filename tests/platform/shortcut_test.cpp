/*
 * Tests three things: how ResolveShortcut follows symbolic links and reads desktop entries, how
 * IsShortcut recognises shortcuts by kind and name, and how DroppedFiles swaps shortcuts in a list
 * for what they point to. The ShortcutFiles fixture builds the files and links under root_. It
 * writes expected paths with "@" so each case can be checked wherever it was built. Anything that
 * cannot be resolved is checked to give an empty string for the target, the working folder and the
 * arguments alike.
 */
#include "platform/shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace vm::platform {
namespace {

using test::MakeFolder;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

// A temp folder to build links and entries in. In names, targets and expected texts, "@" stands
// for the folder the fixtures are made in (root_, the temp folder unless a case moves it).
class ShortcutFiles : public ::testing::Test {
 protected:
  // Replaces every "@" with root_, so "@/sub/pic.png" becomes root_ + "/sub/pic.png"; all other
  // characters are copied unchanged.
  std::string At(const std::string& text) const {
    std::string out;
    for (char c : text) {
      if (c == '@') {
        out += root_;
      } else {
        out += c;
      }
    }
    return out;
  }

  // The target goes through At, so a link can name an absolute path inside the fixture folder; a
  // relative target is stored exactly as written and is resolved later from the link's own folder.
  std::string Link(const std::string& name, const std::string& target) const {
    std::string path = root_ + "/" + name;
    EXPECT_EQ(symlink(At(target).c_str(), path.c_str()), 0) << path;
    return path;
  }

  std::string Write(const std::string& name, const std::string& content) const {
    std::string path = root_ + "/" + name;
    WriteWholeFile(path, content);
    return path;
  }

  // A failed resolution must give nothing for all three parts, not a partial answer such as a
  // working folder alone.
  void ExpectUnresolved(const std::string& path) const {
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::Target), "") << path;
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::WorkingFolder), "") << path;
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::Arguments), "") << path;
  }

  TempDir dir_;
  // Members initialise in declaration order, so dir_ must stay declared before root_, which reads
  // its path.
  std::string root_ = dir_.path();
};

// Changes the current folder for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) {
    char buffer[4096];
    // If getcwd fails, saved_ stays empty and the destructor does not try to change back.
    if (getcwd(buffer, sizeof buffer) != nullptr) saved_ = buffer;
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~ScopedCurrentFolder() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot return";
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string saved_;
};

// Puts keys under the group header, the only group whose keys count.
std::string Entry(const std::string& keys) { return "[Desktop Entry]\n" + keys; }

using ShortcutLinks = ShortcutFiles;

TEST_F(ShortcutLinks, ResolveToTheFinalTargetAndItsFolder) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // made in this order
    std::string target, folder;
  };
  const Case cases[] = {
      {"relative", {{"a", "pic.png"}}, "@/pic.png", "@"},
      {"dot relative", {{"a", "./pic.png"}}, "@/pic.png", "@"},
      {"absolute", {{"a", "@/sub/pic.png"}}, "@/sub/pic.png", "@/sub"},
      {"to a folder", {{"a", "sub"}}, "@/sub", "@"},
      // Each relative hop is taken from the folder of the link that holds it: "pic.png" in sub/b
      // is sub/pic.png, although a pic.png sits beside the first link too.
      {"chain through a subfolder",
       {{"sub/b", "pic.png"}, {"a", "sub/b"}},
       "@/sub/pic.png",
       "@/sub"},
      {"chain mixing kinds",
       {{"sub/c", "@/pic.png"}, {"sub/b", "c"}, {"a", "sub/b"}},
       "@/pic.png",
       "@"},
      {"dangling", {{"a", "gone.png"}}, "@/gone.png", "@"},
      {"dangling in a missing folder",
       {{"a", "/vm-no-such-folder/x.png"}},
       "/vm-no-such-folder/x.png",
       "/vm-no-such-folder"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, case1, case2 and so on, so links left by earlier cases cannot
    // clash with or satisfy later ones.
    root_ = dir_.file("case" + std::to_string(++number));
    MakeFolder(root_ + "/sub");
    Write("pic.png", "x");
    Write("sub/pic.png", "x");
    for (const auto& [name, target] : c.links) Link(name, target);
    std::string link = At("@/a");

    // A link counts as a shortcut whether it ends at a file, a folder or nothing at all.
    EXPECT_TRUE(IsShortcut(link));
    EXPECT_EQ(ResolveShortcut(link, ShortcutPart::Target), At(c.target));
    // The working folder is the parent of the final target: "@/sub/pic.png" gives "@/sub", and a
    // link to the folder sub gives "@".
    EXPECT_EQ(ResolveShortcut(link, ShortcutPart::WorkingFolder), At(c.folder));
    EXPECT_EQ(ResolveShortcut(link, ShortcutPart::Arguments), "");
  }
}

TEST_F(ShortcutLinks, LoopsGiveNothing) {
  ExpectUnresolved(Link("self", "self"));
  Link("ping", "pong");
  // ping points to pong by a relative name and pong points back by an absolute one; a cycle gives
  // nothing whichever kind of target forms it.
  ExpectUnresolved(Link("pong", "@/ping"));
}

TEST_F(ShortcutLinks, LongChainWithinTheSystemLimitResolves) {
  // The system itself opens a file through 40 links, so the program must too.
  Write("pic.png", "x");
  std::string previous = "pic.png";
  for (int i = 1; i <= 40; ++i) {
    std::string name = "l" + std::to_string(i);
    Link(name, previous);
    previous = name;
  }
  // l40 reaches pic.png through 40 links, l40 to l1 and then the file.
  EXPECT_EQ(ResolveShortcut(dir_.file("l40"), ShortcutPart::Target), dir_.file("pic.png"));
  // One more is beyond what the system follows.
  ExpectUnresolved(Link("l41", "l40"));
}

TEST_F(ShortcutLinks, RelativeNameGivesAnAbsoluteTarget) {
  Write("pic.png", "x");
  Link("a", "pic.png");
  // "a" is resolved against the current folder, yet both results must come back absolute.
  ScopedCurrentFolder here(dir_.path());
  EXPECT_EQ(ResolveShortcut("a", ShortcutPart::Target), dir_.file("pic.png"));
  EXPECT_EQ(ResolveShortcut("a", ShortcutPart::WorkingFolder), dir_.path());
}

TEST_F(ShortcutLinks, LinkToDesktopEntryGivesWhatTheEntryGives) {
  Write("photo.desktop", Entry("Type=Link\nURL=file:///srv/p%20q.png\nPath=/srv\n"));
  std::string link = Link("shortcut", "photo.desktop");
  // The link is followed first and the entry it ends at is then read, so "%20" in its URL is
  // decoded to a space.
  EXPECT_EQ(ResolveShortcut(link, ShortcutPart::Target), "/srv/p q.png");
  EXPECT_EQ(ResolveShortcut(link, ShortcutPart::WorkingFolder), "/srv");

  Write("app.desktop", Entry("Type=Application\nExec=run\n"));
  // A link to an entry that gives nothing, or to an entry that is missing, gives nothing itself.
  ExpectUnresolved(Link("to-app", "app.desktop"));
  ExpectUnresolved(Link("to-missing", "missing.desktop"));
}

using ShortcutDesktopEntry = ShortcutFiles;

TEST_F(ShortcutDesktopEntry, LinkEntriesGiveTheirLocalFileAndPath) {
  struct Case {
    const char* what;
    std::string content;
    std::string target, folder;
  };
  const Case cases[] = {
      {"percent-encoded file URL", Entry("Type=Link\nURL=file:///a%20b/c.png\nPath=/work/x\n"),
       "/a b/c.png", "/work/x"},
      {"localhost and no Path", Entry("Type=Link\nURL=file://localhost/srv/p%2epng\n"),
       "/srv/p.png", ""},
      {"multibyte escapes", Entry("Type=Link\nURL=file:///%C3%A9t%C3%A9.png\n"),
       "/\xC3\xA9t\xC3\xA9.png", ""},
      // A plain path is a name, not a URL: its percent signs are part of it.
      {"plain absolute path", Entry("Type=Link\nURL=/srv/100%25.png\n"), "/srv/100%25.png", ""},
      {"value escapes and the first = splits",
       Entry("Type=Link\nURL=/x=y/a\\sb\\\\c\\td\\qe.png\nPath=\\sdir\\n\n"),
       "/x=y/a b\\c\td\\qe.png", " dir\n"},
      {"hand-written layout",
       "\xEF\xBB\xBF# made by hand\r\n"
       "URL=file:///before-any-group\r\n"
       "[Desktop Action open]\r\n"
       "Type=Link\r\n"
       "URL=file:///other-group\r\n"
       "\r\n"
       "[Desktop Entry]\r\n"
       "  # a note\r\n"
       "URL[de] = file:///localised.png\r\n"
       "not a key line\r\n"
       " Type = Link \t\r\n"
       "URL\t=  file:///right.png  \r\n"
       "Path = /p\\sq \r\n"
       "[Later]\r\n"
       "Path=/later\r\n",
       "/right.png", "/p q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file name is rewritten for each case, so only that case's content is read.
    std::string path = Write("entry.desktop", c.content);
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::Target), c.target);
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::WorkingFolder), c.folder);
    EXPECT_EQ(ResolveShortcut(path, ShortcutPart::Arguments), "");
  }
}

// Type matches only "Link" exactly; a group named "[Desktop Entry ]" with a trailing space is not
// the entry group. A file URL must name no host or localhost and must have a path, and its escapes
// must be two hex digits that do not decode to NUL.
TEST_F(ShortcutDesktopEntry, EntriesNotUnderstoodGiveNothing) {
  struct Case {
    const char* what;
    std::string content;
  };
  // Each carries a Path, which must not leak out of an entry that is not understood.
  const Case cases[] = {
      {"application", Entry("Type=Application\nExec=run\nURL=file:///a.png\nPath=/w\n")},
      {"type in another case", Entry("Type=link\nURL=file:///a.png\nPath=/w\n")},
      {"no type", Entry("URL=file:///a.png\nPath=/w\n")},
      {"web URL", Entry("Type=Link\nURL=http://example.org/a.png\nPath=/w\n")},
      {"other host", Entry("Type=Link\nURL=file://server/a.png\nPath=/w\n")},
      {"file URL without a path", Entry("Type=Link\nURL=file://localhost\nPath=/w\n")},
      {"relative text", Entry("Type=Link\nURL=pics/a.png\nPath=/w\n")},
      {"empty URL", Entry("Type=Link\nURL=\nPath=/w\n")},
      {"no URL", Entry("Type=Link\nURL[de]=file:///a.png\nPath=/w\n")},
      {"short escape at the end", Entry("Type=Link\nURL=file:///a%2\nPath=/w\n")},
      {"escape that is not hex", Entry("Type=Link\nURL=file:///a%zz.png\nPath=/w\n")},
      {"escaped NUL", Entry("Type=Link\nURL=file:///a%00.png\nPath=/w\n")},
      {"keys outside the group",
       "Type=Link\nURL=file:///a.png\nPath=/w\n[Desktop Entry]\nName=x\n"},
      {"keys in another group", "[Desktop Entry ]\nType=Link\nURL=file:///a.png\nPath=/w\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectUnresolved(Write("entry.desktop", c.content));
  }
}

TEST_F(ShortcutDesktopEntry, FilesThatCannotBeReadGiveNothing) {
  ExpectUnresolved(dir_.file("missing.desktop"));
  MakeFolder(dir_.file("x.desktop"));
  // A folder named like an entry is not a file and gives nothing.
  ExpectUnresolved(dir_.file("x.desktop"));
  // A pipe must be refused, not waited on.
  std::string pipe = dir_.file("pipe.desktop");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ExpectUnresolved(pipe);
}

TEST_F(ShortcutDesktopEntry, UnreadableFileGivesNothing) {
  // Permission bits do not stop root from reading, so this case cannot fail to read there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  std::string path = Write("locked.desktop", Entry("Type=Link\nURL=/a.png\n"));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ExpectUnresolved(path);
}

TEST_F(ShortcutDesktopEntry, OnlyTheFirst64KiBAreRead) {
  const std::size_t limit = 64 * 1024;
  std::string head = Entry("Type=Link\nURL=/first.png\nPath=/w\n");
  std::string padding;
  while (padding.size() < 2 * limit) padding += "# padding padding padding padding\n";

  // Whatever follows the entry past the limit does not stop it being read.
  std::string big = Write("big.desktop", head + padding);
  // The head sits at the start, so padding of twice the limit after it changes nothing.
  EXPECT_EQ(ResolveShortcut(big, ShortcutPart::Target), "/first.png");

  // A URL line broken by the limit must not give the shortened path.
  std::string typed = Entry("Type=Link\n");
  // typed plus filler ends 39 bytes before the limit, and the 110-byte URL line then runs across
  // it.
  std::string filler(limit - typed.size() - 40, '#');
  filler += '\n';
  std::string url = "URL=/" + std::string(100, 'a') + ".png\n";
  ASSERT_LT(typed.size() + filler.size(), limit);
  ASSERT_GT(typed.size() + filler.size() + url.size(), limit);
  ExpectUnresolved(Write("cut.desktop", typed + filler + url));

  // The same entry just inside the limit is read in full.
  std::string fits(limit - typed.size() - url.size() - 1, '#');
  fits += '\n';
  // The filler here is sized so that the file is exactly the limit long, ending with the URL
  // line's newline, as the next line asserts.
  std::string whole = Write("fits.desktop", typed + fits + url);
  ASSERT_EQ(ReadWholeFile(whole).size(), limit);
  EXPECT_EQ(ResolveShortcut(whole, ShortcutPart::Target), "/" + std::string(100, 'a') + ".png");
}

using ShortcutNames = ShortcutFiles;

// The .desktop name is matched without regard to case, even for a file that does not exist. Links
// count whatever they point at. Other names count only if the suffix ends the name, so
// x.desktop.png and xdesktop are not shortcuts.
TEST_F(ShortcutNames, ShortcutsAreLinksAndDesktopNames) {
  MakeFolder(dir_.file("sub"));
  Write("pic.png", "x");
  Write("entry.desktop", "");
  Link("to-folder", "sub");
  Link("dangling", "gone.png");
  struct Case {
    std::string path;
    bool shortcut;
  };
  const Case cases[] = {
      {"@/pic.png", false},  {"@/sub", false},          {"@/gone.png", false},
      {"", false},           {"@/entry.desktop", true}, {"@/MISSING.DeskTop", true},
      {"@/to-folder", true}, {"@/dangling", true},      {"@/x.desktop.png", false},
      {"@/xdesktop", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsShortcut(At(c.path)), c.shortcut) << c.path;
  }
}

TEST_F(ShortcutNames, OrdinaryFilesAreNotResolved) {
  Write("pic.png", "x");
  ExpectUnresolved(dir_.file("pic.png"));
  ExpectUnresolved(dir_.file("gone.png"));
  // An empty name gives nothing rather than resolving to the current folder.
  ExpectUnresolved("");
}

using DroppedFilesTest = ShortcutFiles;

// Every name keeps its place. A resolved shortcut becomes its target, and an unresolved one
// becomes "". Names that are not shortcuts pass through unchanged, even when missing, relative or
// repeated.
TEST_F(DroppedFilesTest, ReplaceShortcutsInPlace) {
  Write("pic.png", "x");
  Write("good.desktop", Entry("Type=Link\nURL=file:///srv/a%20b.png\n"));
  Write("app.desktop", Entry("Type=Application\nExec=run\n"));
  Link("link", "pic.png");
  Link("loop", "loop");

  // A shortcut that cannot be read leaves an empty name behind, so the first name stays first.
  const std::vector<std::string> names = {
      At("@/loop"),        At("@/pic.png"),      At("@/link"),   "/srv/not-there.png",
      At("@/app.desktop"), At("@/good.desktop"), "relative.png", At("@/pic.png"),
  };
  const std::vector<std::string> expected = {
      "", At("@/pic.png"), At("@/pic.png"), "/srv/not-there.png",
      "", "/srv/a b.png",  "relative.png",  At("@/pic.png"),
  };
  EXPECT_EQ(DroppedFiles(names), expected);
  EXPECT_TRUE(DroppedFiles({}).empty());
}

}  // namespace
}  // namespace vm::platform
