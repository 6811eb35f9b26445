// The files that make the program part of the desktop: the menu entry, the software-centre
// record, the icon theme the build writes and the manual pages, each checked with the tool a
// distribution checks it with.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/test_support.h"

// The process's environment, which EnvironmentWith copies for a child.
extern char** environ;

namespace vm::test {
namespace {

// Both folders come from the build as compile-time definitions, so the tests read the checked-in
// files and the build's output where they lie.
const std::string kSource = VELLUMARK_SOURCE_DIR;
const std::string kBuild = VELLUMARK_BUILD_DIR;
const std::string kDesktopEntry = kSource + "/data/vellumark.desktop";
const std::string kRecordName = "net.vellumark.Vellumark.metainfo.xml";
const std::string kRecord = kSource + "/data/" + kRecordName;
const std::string kIconTheme = kBuild + "/share/icons/hicolor";

// A tool the tests run, with the package to name when it cannot be started.
struct Tool {
  const char* program;
  const char* package;  // the Debian package that brings it
};
constexpr Tool kDesktopFileValidate{"desktop-file-validate", "desktop-file-utils"};
constexpr Tool kAppstreamCli{"appstreamcli", "appstream"};
constexpr Tool kMan{"man", "man-db"};
constexpr Tool kGroff{"groff", "groff-base"};

ChildRun RunTool(const Tool& tool, std::vector<std::string> arguments,
                 std::vector<std::string> environment = {}) {
  // The program goes in front of its arguments, and each run is allowed 60 seconds.
  arguments.insert(arguments.begin(), tool.program);
  ChildOptions options;
  options.environment = std::move(environment);
  options.timeout = std::chrono::seconds(60);
  return RunChild(arguments, options);
}

// A missing tool fails with the package to install, not with a puzzling empty output.
::testing::AssertionResult Started(const ChildRun& run, const Tool& tool) {
  if (run.started) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << tool.program << " is not installed (Debian package "
                                       << tool.package << "): " << run.output;
}

// The test's own environment with some variables set to other values.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    bool changed = false;
    // An entry is changed when it starts with "NAME=". So changing PAGER drops "PAGER=less" but
    // keeps "MANPAGER=less" unless MANPAGER is changed too.
    for (const auto& [name, value] : changes) changed = changed || entry.rfind(name + "=", 0) == 0;
    if (!changed) environment.push_back(entry);
  }
  // The new values come after every kept entry, so each changed variable appears once, with its
  // new value.
  for (const auto& [name, value] : changes) environment.push_back(name + "=" + value);
  return environment;
}

std::vector<std::string> LinesMatching(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A match anywhere in the line counts. Since each line is searched alone, ^ and $ bind to that
    // line's ends.
    if (std::regex_search(line, pattern)) found.push_back(line);
  }
  return found;
}

// The value of a key in the [Desktop Entry] group; empty when it is missing.
std::string DesktopEntryValue(const std::string& file, const std::string& key) {
  std::istringstream lines(ReadWholeFile(file));
  bool inMainGroup = false;
  for (std::string line; std::getline(lines, line);) {
    // Any group header switches groups, so a key is found only between "[Desktop Entry]" and the
    // next header.
    if (!line.empty() && line.front() == '[') inMainGroup = line == "[Desktop Entry]";
    // The key must be followed directly by "=", so "Name" skips "Name[fr]=". The first match wins.
    if (inMainGroup && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

std::string ProjectVersion() {
  const std::string lists = ReadWholeFile(kSource + "/CMakeLists.txt");
  std::smatch match;
  // Only digits and dots after VERSION are taken; with no such project() call the result is empty.
  if (!std::regex_search(lists, match, std::regex(R"(project\(Vellumark VERSION ([0-9.]+))"))) return {};
  return match[1];
}

TEST(DesktopFiles, MenuEntryPassesTheValidator) {
  const ChildRun run = RunTool(kDesktopFileValidate, {kDesktopEntry});
  ASSERT_TRUE(Started(run, kDesktopFileValidate));
  // A zero exit is not enough on its own; the output is also searched for error and warning lines.
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.output;
  // Hints only suggest more categories; errors and warnings are real faults.
  EXPECT_EQ(LinesMatching(run.output, std::regex(": (error|warning): ")), std::vector<std::string>{})
      << run.output;
}

TEST(DesktopFiles, MenuEntryStartsTheWindowProgram) {
  const std::string exec = DesktopEntryValue(kDesktopEntry, "Exec");
  // Exec must be the bare program name, with no path and no field codes.
  ASSERT_EQ(exec, "vellumark") << "the window takes no arguments, so the entry passes none";
  // X_OK asks whether the built file may be executed.
  EXPECT_EQ(access((kBuild + "/bin/" + exec).c_str(), X_OK), 0) << "the build makes no " << exec;
}

TEST(DesktopFiles, SoftwareCentreRecordPassesTheValidator) {
  // --no-net keeps the validator to the checks it can make offline.
  const ChildRun run = RunTool(kAppstreamCli, {"validate", "--no-net", kRecord});
  ASSERT_TRUE(Started(run, kAppstreamCli));
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.output;
  // A problem line starts, after any indent, with E: or W:; other kinds of line pass.
  EXPECT_EQ(LinesMatching(run.output, std::regex(R"(^\s*[EW]: )")), std::vector<std::string>{})
      << run.output;
}

// A software centre starts the program through the menu entry the record names, so the two are
// checked together, laid out as they are installed.
TEST(DesktopFiles, SoftwareCentreRecordLaunchesTheMenuEntry) {
  TempDir root;
  // The two folders where validate-tree looks for the menu entry and the record.
  MakeFolder(root.file("share/applications"));
  MakeFolder(root.file("share/metainfo"));
  WriteWholeFile(root.file("share/applications/vellumark.desktop"), ReadWholeFile(kDesktopEntry));
  WriteWholeFile(root.file("share/metainfo/" + kRecordName), ReadWholeFile(kRecord));

  const ChildRun run = RunTool(kAppstreamCli, {"validate-tree", "--no-net", root.path()});
  ASSERT_TRUE(Started(run, kAppstreamCli));
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.output;
  EXPECT_EQ(LinesMatching(run.output, std::regex(R"(^\s*[EW]: )")), std::vector<std::string>{})
      << run.output;

  const std::string record = ReadWholeFile(kRecord);
  const std::regex binary("<binary>([^<]+)</binary>");
  std::vector<std::string> binaries;
  // Every <binary> of the record, in file order.
  for (std::sregex_iterator it(record.begin(), record.end(), binary), end; it != end; ++it) {
    binaries.push_back((*it)[1]);
  }
  // Both names, in this order, and each must be an executable in the build's bin folder.
  EXPECT_EQ(binaries, (std::vector<std::string>{"vellumark", "vellumark-print"}));
  for (const std::string& name : binaries) {
    EXPECT_EQ(access((kBuild + "/bin/" + name).c_str(), X_OK), 0) << "the build makes no " << name;
  }
}

TEST(DesktopFiles, RecordAndManualPagesNameTheProjectVersion) {
  const std::string version = ProjectVersion();
  ASSERT_FALSE(version.empty()) << "no project version in CMakeLists.txt";
  std::smatch release;
  const std::string record = ReadWholeFile(kRecord);
  // The first release listed in the record must carry the project version.
  ASSERT_TRUE(std::regex_search(record, release, std::regex(R"re(<release version="([^"]+)")re")));
  EXPECT_EQ(release[1], version) << "the newest release comes first in the record";
  for (const char* page : {"vellumark.1", "vellumark-print.1"}) {
    EXPECT_NE(ReadWholeFile(kSource + "/docs/" + page).find("\"Vellumark " + version + "\""),
              std::string::npos)
        << page << " names another version in its .TH line";
  }
}

TEST(DesktopFiles, ManualPagesRenderCleanly) {
  struct Page {
    const char* file;
    const char* nameLine;  // how the NAME section begins
  };
  constexpr Page kPages[] = {
      {"vellumark.1", "       vellumark - "},
      {"vellumark-print.1", "       vellumark-print - "},
  };
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.file);
    const std::string path = kSource + "/docs/" + page.file;
    // man -l formats the file itself. With cat as the pager the page goes straight into the
    // captured output, MANWIDTH fixes the width at 80, and LC_ALL=C keeps locale settings out of
    // the output.
    const ChildRun shown = RunTool(
        kMan, {"-l", path},
        EnvironmentWith({{"MANPAGER", "cat"}, {"PAGER", "cat"}, {"MANWIDTH", "80"}, {"LC_ALL", "C"}}));
    ASSERT_TRUE(Started(shown, kMan));
    EXPECT_TRUE(shown.exited && shown.exitStatus == 0) << shown.output;
    // The NAME heading on a line of its own, then the name indented by seven spaces and followed
    // by a dash.
    EXPECT_NE(shown.output.find("\nNAME\n" + std::string(page.nameLine)), std::string::npos)
        << shown.output;
    // A line wider than the terminal means an unbreakable word the page should not have.
    EXPECT_EQ(LinesMatching(shown.output, std::regex("^.{81,}$")), std::vector<std::string>{});

    // Only troff's warnings reach the output: -z drops the formatted page.
    const ChildRun checked = RunTool(kGroff, {"-k", "-man", "-ww", "-z", path});
    // -k runs the input through groff's encoding preprocessor and -ww turns on every warning. So
    // the run must start, exit 0 and print nothing at all.
    ASSERT_TRUE(Started(checked, kGroff));
    EXPECT_TRUE(checked.exited && checked.exitStatus == 0) << checked.output;
    EXPECT_EQ(checked.output, "");
  }
}

// Width and height from the IHDR chunk, which a PNG file must start with, and its colour type.
struct PngHeader {
  // Stays false unless the signature and the IHDR type sit where the format puts them.
  bool valid = false;
  std::uint32_t width = 0, height = 0;
  int colourType = -1;
};

PngHeader ReadPngHeader(const std::string& bytes) {
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  PngHeader header;
  // 26 bytes reach the colour type at offset 25; the chunk's length field, bytes 8 to 11, is not
  // read.
  if (bytes.size() < 26 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return header;
  }
  // Four bytes from at, most significant first: 00 00 01 00 gives 256.
  const auto bigEndian = [&bytes](size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  header.valid = true;
  // Width at 16 and height at 20, right after the chunk type; the bit depth at 24 is skipped.
  header.width = bigEndian(16);
  header.height = bigEndian(20);
  header.colourType = static_cast<std::uint8_t>(bytes[25]);
  return header;
}

TEST(DesktopFiles, IconThemeHoldsTheEntrysIconAtEverySize) {
  const std::string icon = DesktopEntryValue(kDesktopEntry, "Icon");
  ASSERT_EQ(icon, "vellumark") << "a theme icon's name, not a path";
  constexpr std::array kSizes = {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u};
  for (const unsigned size : kSizes) {
    // Each size has its own folder, named like 48x48, with the icon under apps/.
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    SCOPED_TRACE(folder);
    const std::string path = kIconTheme + "/" + folder + "/apps/" + icon + ".png";
    ASSERT_TRUE(FileExists(path)) << path;
    const PngHeader header = ReadPngHeader(ReadWholeFile(path));
    ASSERT_TRUE(header.valid) << path << " is no PNG file";
    EXPECT_EQ(header.width, size);
    EXPECT_EQ(header.height, size);
    EXPECT_EQ(header.colourType, 6) << "the icon needs its transparency (RGBA)";
  }

  const std::string scalable = kIconTheme + "/scalable/apps/" + icon + ".svg";
  ASSERT_TRUE(FileExists(scalable)) << scalable;
  const std::string svg = ReadWholeFile(scalable);
  // The build's scalable icon must match the source byte for byte.
  EXPECT_EQ(svg, ReadWholeFile(kSource + "/data/icons/vellumark.svg")) << "the build's copy is stale";
  // The root element needs a viewBox of 64 x 64 starting at 0 0.
  EXPECT_TRUE(std::regex_search(svg, std::regex(R"(<svg [^>]*viewBox="0 0 64 64")")))
      << "a square drawing the theme can scale";
}

}  // namespace
}  // namespace vm::test
