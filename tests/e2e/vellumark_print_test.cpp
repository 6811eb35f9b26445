// Runs vellumark-print as a user's script would, on small pictures the tests write themselves,
// and checks what it prints, what it writes and how it ends.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile_file.h"
#include "support/cups_harness.h"
#include "support/ghostscript_render.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace {

using vm::test::FileExists;
using vm::test::ReadWholeFile;
using vm::test::WriteWholeFile;

const std::string kProgram = std::string(VELLUMARK_BIN_DIR) + "/vellumark-print";

struct Outcome {
  int status = -1;
  std::string out, err;
};

// An installation of its own: the data folders, a folder for the pictures and outputs, and the
// temporary-files folder where a run makes its private folder.
struct PrintRun {
  vm::test::TempDir root;
  std::string user = root.file("user");
  std::string shared = root.file("shared");
  std::string work = root.file("work");
  std::string tmp = root.file("tmp");
  // More of the program's environment, name and value.
  std::vector<std::pair<std::string, std::string>> environment;
  // The most bytes a file the program writes may hold; 0 for no limit.
  rlim_t fileSizeLimit = 0;

  PrintRun() {
    vm::test::MakeFolder(shared);
    vm::test::MakeFolder(work);
    vm::test::MakeFolder(tmp);
  }

  std::string at(const std::string& name) const { return work + "/" + name; }

  void SetEnvironment() const {
    setenv("VELLUMARK_USER_DIR", user.c_str(), 1);
    setenv("VELLUMARK_SHARED_DIR", shared.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  }

  // Starts the program in the work folder with its output thrown away; the caller waits for it.
  pid_t start(const std::vector<std::string>& arguments) const {
    const pid_t pid = fork();
    if (pid == 0) {
      SetEnvironment();
      if (chdir(work.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      std::vector<std::string> words{kProgram};
      words.insert(words.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(kProgram.c_str(), argv.data());
      _exit(127);
    }
    return pid;
  }

  // Runs the program in the work folder with standard output and error caught in files.
  Outcome operator()(const std::vector<std::string>& arguments) const {
    const std::string outFile = root.file("stdout"), errFile = root.file("stderr");
    std::vector<std::string> words{kProgram};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = fork();
    if (pid == 0) {
      SetEnvironment();
      if (chdir(work.c_str()) != 0) _exit(126);
      const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      if (fileSizeLimit != 0) {
        // A write past the limit then fails with EFBIG instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
      }
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(kProgram.c_str(), argv.data());
      _exit(127);
    }
    Outcome outcome;
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadWholeFile(outFile);
    outcome.err = ReadWholeFile(errFile);
    return outcome;
  }
};

std::string Png(int width, int height, const std::vector<std::uint8_t>& rgba,
                double dotsPerInch = 0) {
  if (dotsPerInch <= 0) return vm::test::PngBytes(width, height, rgba);
  const auto perMetre = static_cast<std::uint32_t>(dotsPerInch / 0.0254 + 0.5);
  return vm::test::PngBytes(width, height, rgba, vm::test::PngDensity{perMetre, perMetre, 1});
}

// The number after "key": in the JSON text; a dotted key looks inside the named object.
double JsonNumber(const std::string& json, const std::string& dottedKey) {
  std::size_t at = 0;
  std::string key = dottedKey;
  for (std::size_t dot; (dot = key.find('.')) != std::string::npos; key = key.substr(dot + 1)) {
    at = json.find("\"" + key.substr(0, dot) + "\": {", at);
    if (at == std::string::npos) return -1e9;
  }
  at = json.find("\"" + key + "\": ", at);
  if (at == std::string::npos) return -1e9;
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

struct Pgm {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// An 8-bit binary PGM as the program writes it: "P5\nW H\n255\n" and the rows.
Pgm ReadPgm(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  Pgm pgm;
  int maximum = 0, consumed = 0;
  // The one line end after the maximum is read by hand: scanf's would take the first pixels
  // along when they are blank characters.
  if (std::sscanf(bytes.c_str(), "P5\n%d %d\n%d%n", &pgm.width, &pgm.height, &maximum,
                  &consumed) != 3 ||
      maximum != 255 || bytes.size() <= static_cast<std::size_t>(consumed) ||
      bytes[consumed] != '\n') {
    return {};
  }
  pgm.pixels.assign(bytes.begin() + consumed + 1, bytes.end());
  if (pgm.pixels.size() != static_cast<std::size_t>(pgm.width) * pgm.height) return {};
  return pgm;
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 |
                            static_cast<unsigned char>(bytes[at + 1]) << 16 |
                            static_cast<unsigned char>(bytes[at + 2]) << 8 |
                            static_cast<unsigned char>(bytes[at + 3]));
  };
  return {word(16), word(20)};
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A 3000 x 2000 picture at 300 dpi prints 10 x 6.67 inches: too wide for A4 upright, so the
// loader turns it; turned it fits, so nothing is scaled.
TEST(VellumarkPrint, InfoOfALandscapePictureOnA4) {
  PrintRun run;
  WriteWholeFile(run.at("land.png"), Png(3000, 2000, vm::test::SolidRgba(3000, 2000, 200, 120,
                                                                         40, 255), 300));
  const Outcome outcome = run({"--info", "--paper", "A4", "land.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string& json = outcome.out;
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1) << "one object on one line";
  EXPECT_NE(json.find("\"file\": \"land.png\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"turned\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"fileKind\": \"lossless\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"paper\": {\"name\": \"A4\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"colourMode\": \"white\""), std::string::npos) << json;
  struct Expected {
    const char* key;
    double value;
    double tolerance;
  };
  const Expected expected[] = {
      {"pixels.width", 3000, 0},        {"pixels.height", 2000, 0},
      {"resolution.x", 300, 0.01},      {"resolution.y", 300, 0.01},
      {"naturalSize.width", 720, 0.01}, {"naturalSize.height", 480, 0.01},
      {"scale", 1, 1e-4},
      // Turned: 480 points across, 720 down.
      {"printSize.width", 480, 0.01},   {"printSize.height", 720, 0.01},
      {"paper.width", 595, 0},          {"paper.height", 842, 0},
      // A4 less the standard margins.
      {"printableArea.width", 569.08, 0.01}, {"printableArea.height", 815.96, 0.02},
      {"copiesAcross", 1, 0},           {"copiesDown", 1, 0},
      // Centred on the sheet, to the preview's pixel.
      {"copyOrigin.left", 57.5, 2},     {"copyOrigin.top", 61, 2},
      {"planes.width", 2000, 0},        {"planes.height", 3000, 0},
  };
  for (const Expected& e : expected) {
    EXPECT_NEAR(JsonNumber(json, e.key), e.value, e.tolerance) << e.key << " in " << json;
  }
}

// Eight pixels whose toner follows from the conversion's rules alone: white and black, opaque,
// at the two alpha edges 181/180 and 180/179, and transparent.
//   row 0: white, black, white alpha 181, white alpha 180
//   row 1: black alpha 180, black alpha 179, transparent, white
std::string TinyPicture() {
  const std::vector<std::uint8_t> rgba = {
      255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 181, 255, 255, 255, 180,
      0,   0,   0,   180, 0, 0, 0, 179, 0,   0,   0,   0,   255, 255, 255, 255,
  };
  return Png(4, 2, rgba);
}

struct PlaneCase {
  const char* name;
  std::vector<std::string> options;
  const char* fourthPlane;
  std::vector<std::uint8_t> fourth;  // the white or black plane, row after row
  std::vector<std::uint8_t> cyan;    // 0 where the pixel prints no cyan, or -1 (255) not checked
};

constexpr std::uint8_t kAny = 255;  // a plane value the case does not check

TEST(VellumarkPrint, PlaneFilesOfATinyPictureFollowTheConversionRules) {
  // White mode prints alpha above 180; the white-only level is 256 - max(5, 2.5 x (100 - D)):
  // 251 at D = 100 and 156 at D = 60. With the threshold on, white goes only under ink sums up
  // to round(6 x the add-white percent) = 300, which black's inks exceed by far.
  // Black mode prints alpha from 180 on; black is black toner alone.
  const std::vector<PlaneCase> cases = {
      {"white mode, white under everything",
       {"--mode", "white", "--print-white", "--print-cmy", "--no-threshold", "--white-density",
        "100"},
       "white.pgm",
       {251, 251, 251, 0, 0, 0, 0, 251},
       {0, kAny, 0, 0, 0, 0, 0, 0}},
      {"white mode, white only under light colours",
       {"--mode", "white", "--print-white", "--threshold", "--add-white", "50", "--white-density",
        "60"},
       "white.pgm",
       {156, 0, 156, 0, 0, 0, 0, 156},
       {0, kAny, 0, 0, 0, 0, 0, 0}},
      {"white mode, mirrored",
       {"--mode", "white", "--print-white", "--no-threshold", "--white-density", "100",
        "--mirror"},
       "white.pgm",
       {0, 251, 251, 251, 251, 0, 0, 0},
       {0, 0, kAny, 0, 0, 0, 0, 0}},
      {"white mode, white alone",
       {"--mode", "white", "--print-white", "--no-print-cmy", "--no-threshold", "--white-density",
        "100"},
       "white.pgm",
       {251, 251, 251, 0, 0, 0, 0, 251},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"black mode",
       {"--mode", "black"},
       "black.pgm",
       {0, 255, 0, 0, 255, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRun run;
    WriteWholeFile(run.at("tiny.png"), TinyPicture());
    std::vector<std::string> arguments = c.options;
    for (const char* more : {"--no-rotate", "--planes", "planes", "tiny.png"}) {
      arguments.emplace_back(more);
    }
    const Outcome outcome = run(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> names{"cyan.pgm", "magenta.pgm", "yellow.pgm", c.fourthPlane};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FilesIn(run.at("planes")), names);
    const Pgm fourth = ReadPgm(run.at("planes/") + c.fourthPlane);
    const Pgm cyan = ReadPgm(run.at("planes/cyan.pgm"));
    ASSERT_EQ(fourth.width, 4);
    ASSERT_EQ(fourth.height, 2);
    ASSERT_EQ(cyan.pixels.size(), 8u);
    EXPECT_EQ(fourth.pixels, c.fourth);
    for (std::size_t i = 0; i < 8; ++i) {
      if (c.cyan[i] != kAny) {
        EXPECT_EQ(cyan.pixels[i], c.cyan[i]) << "cyan pixel " << i;
      }
    }
    // Where nothing prints, no plane has toner.
    for (const char* plane : {"magenta.pgm", "yellow.pgm"}) {
      const Pgm other = ReadPgm(run.at("planes/") + plane);
      ASSERT_EQ(other.pixels.size(), 8u) << plane;
      for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                            std::size_t{6}, std::size_t{7}}) {
        if (c.cyan[i] == 0) {
          EXPECT_EQ(other.pixels[i], 0) << plane << " pixel " << i;
        }
      }
    }
  }
}

TEST(VellumarkPrint, TurnedPlanesSwapTheirSides) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  const Outcome outcome = run({"--rotate", "--planes", "planes", "tiny.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const Pgm cyan = ReadPgm(run.at("planes/cyan.pgm"));
  EXPECT_EQ(cyan.width, 2);
  EXPECT_EQ(cyan.height, 4);
}

TEST(VellumarkPrint, UsageErrorsEndWithStatusTwoAndOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string> arguments;
    const char* named;  // what the line must name
  };
  const Case cases[] = {
      {{"--frobnicate", "a.png"}, "--frobnicate"},
      {{"--copies", "0", "a.png"}, "--copies"},
      {{"--copies=1000", "a.png"}, "--copies"},
      {{"--x-copies", "abc", "a.png"}, "--x-copies"},
      {{"--white-density", "101", "a.png"}, "--white-density"},
      {{"--brightness", "-1", "a.png"}, "--brightness"},
      {{"--placement", "middle", "a.png"}, "--placement"},
      {{"--mode", "grey", "a.png"}, "--mode"},
      {{"--info=yes", "a.png"}, "--info"},
      {{"a.png", "--planes"}, "--planes"},
      {{"--auto-tile", "--x-copies", "2", "a.png"}, "--auto-tile"},
      {{"--info"}, "no picture"},
      {{"a.png", "--job"}, "--job"},
      {{"--blank-page"}, "--blank-page"},
      {{"--tray-check=yes", "a.png"}, "--tray-check"},
      {{"--job", "a.prn", "--blank-page", "a.prn", "a.png"}, "'a.prn'"},
  };
  PrintRun run;
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.named;
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
  }
  EXPECT_FALSE(FileExists(run.user + "/Vellumarkf.ini")) << "a usage error touches no settings";
}

TEST(VellumarkPrint, UnknownListNamesAreUsageErrorsThatListTheValidNames) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  struct Case {
    const char* option;
    const char* name;
    const char* listed;  // one of the valid names the error must show
  };
  for (const Case& c : {Case{"--paper", "B7", "\"A4\""},
                        Case{"--media", "Cardboard", "\"Transfer F\""},
                        Case{"--tray", "Drawer 9", "\"MultiPurpose Tray\""}}) {
    const Outcome outcome = run({c.option, c.name, "--planes", "planes", "tiny.png"});
    EXPECT_EQ(outcome.status, 2) << c.option;
    EXPECT_NE(outcome.err.find(c.name), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.listed), std::string::npos) << outcome.err;
    EXPECT_FALSE(FileExists(run.at("planes"))) << "nothing is converted after a usage error";
  }
  // Another case, or the start of one name, is enough.
  const Outcome outcome = run({"--paper", "a5", "--media", "transfer b+", "--info", "tiny.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\"name\": \"A5 SEF\""), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\"media\": \"Transfer B+\""), std::string::npos) << outcome.out;

  // The start of several names is no unknown name: the error lists those it could be, only.
  const Outcome ambiguous = run({"--paper", "a", "--planes", "planes", "tiny.png"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("ambiguous paper size 'a'"), std::string::npos) << ambiguous.err;
  EXPECT_NE(ambiguous.err.find("\"A4\""), std::string::npos) << ambiguous.err;
  EXPECT_NE(ambiguous.err.find("\"A5 SEF\""), std::string::npos) << ambiguous.err;
  EXPECT_EQ(ambiguous.err.find("\"Mug"), std::string::npos) << ambiguous.err;
  EXPECT_EQ(ambiguous.err.find("unknown"), std::string::npos) << ambiguous.err;
  EXPECT_FALSE(FileExists(run.at("planes")));
}

TEST(VellumarkPrint, PicturesThatCannotBeLoadedEndWithStatusOneAndTheLoadersMessage) {
  PrintRun run;
  vm::test::MakeFolder(run.at("folder.png"));
  WriteWholeFile(run.at("text.png"), "this is not a picture\n");
  WriteWholeFile(run.at("truncated.png"), TinyPicture().substr(0, 60));
  struct Case {
    const char* file;
    const char* said;  // in the program's own line
  };
  for (const Case& c : {Case{"missing.png", "No such file or directory"},
                        Case{"folder.png", "it is a folder"}, Case{"text.png", "cannot load"},
                        Case{"truncated.png", "cannot load"}}) {
    const Outcome outcome = run({"--info", "--planes", "planes", c.file});
    EXPECT_EQ(outcome.status, 1) << c.file;
    EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    // One line, naming the file.
    EXPECT_EQ(outcome.err.find("vellumark-print: cannot load '" + std::string(c.file) + "': "), 0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_FALSE(FileExists(run.at("planes")));
  }
  // The loader's own message is part of that line, as the window shows it in a message box.
  const Outcome missing = run({"missing.png"});
  EXPECT_NE(missing.err.find("UNABLE TO OPEN FILE"), std::string::npos) << missing.err;

  // A picture that decodes but cannot be transformed: the window's warning, and nothing made.
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("not-a-profile.icc"), "plain text, not a colour profile");
  const Outcome odd =
      run({"--output-profile", "not-a-profile.icc", "--info", "--planes", "planes", "tiny.png"});
  EXPECT_EQ(odd.status, 1);
  EXPECT_NE(odd.err.find("Something odd with this image"), std::string::npos) << odd.err;
  EXPECT_TRUE(odd.out.empty());
  EXPECT_FALSE(FileExists(run.at("planes")));
}

TEST(VellumarkPrint, ABatchGoesOnPastABadPictureAndNamesOutputsAfterEachPicture) {
  PrintRun run;
  WriteWholeFile(run.at("first.png"), TinyPicture());
  WriteWholeFile(run.at("bad.png"), "not a picture");
  vm::test::MakeFolder(run.at("more"));
  WriteWholeFile(run.at("more/second.png"),
                 Png(6, 3, vm::test::SolidRgba(6, 3, 255, 255, 255, 255)));
  const Outcome outcome = run({"--info", "--no-rotate", "--planes", "out", "--preview", "out",
                               "--job", "out", "first.png", "bad.png", "more/second.png"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("bad.png"), std::string::npos) << outcome.err;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 2) << outcome.out;
  EXPECT_NE(outcome.out.find("\"file\": \"more/second.png\""), std::string::npos);
  EXPECT_EQ(FilesIn(run.at("out")),
            (std::vector<std::string>{"first.planes", "first.preview.png", "first.prn",
                                      "second.planes", "second.preview.png", "second.prn"}));
  EXPECT_NE(ReadWholeFile(run.at("out/second.prn")).find("\r\n/cols 8 def"), std::string::npos);
  EXPECT_EQ(ReadPgm(run.at("out/second.planes/cyan.pgm")).width, 6);
  EXPECT_EQ(ReadPgm(run.at("out/first.planes/white.pgm")).width, 4);

  // Two pictures of one name: the second would overwrite the first's outputs and is left out.
  vm::test::MakeFolder(run.at("again"));
  WriteWholeFile(run.at("again/first.png"), TinyPicture());
  const Outcome twice =
      run({"--planes", "twice", "--job", "twice", "first.png", "again/first.png"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("again/first.png"), std::string::npos) << twice.err;
  EXPECT_EQ(FilesIn(run.at("twice")), (std::vector<std::string>{"first.planes", "first.prn"}));
}

TEST(VellumarkPrint, OutputsThatCannotBeWrittenLeaveNothingBehind) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("plain-file"), "a file, not a folder");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--planes", "plain-file/planes", "tiny.png"},
        std::vector<std::string>{"--preview", "no-such-folder/sheet.png", "tiny.png"}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments[1];
    EXPECT_NE(outcome.err.find(arguments[1].substr(0, arguments[1].find('/'))),
              std::string::npos)
        << outcome.err;
  }
  EXPECT_EQ(FilesIn(run.work), (std::vector<std::string>{"plain-file", "tiny.png"}))
      << "no temporary file is left behind";

  // Written again over a finished set, the files are replaced whole and no temporary file stays.
  for (int time = 0; time < 2; ++time) {
    const Outcome outcome = run({"--planes", "planes", "tiny.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  EXPECT_EQ(FilesIn(run.at("planes")),
            (std::vector<std::string>{"cyan.pgm", "magenta.pgm", "white.pgm", "yellow.pgm"}));
  EXPECT_EQ(ReadPgm(run.at("planes/white.pgm")).width, 4);
}

// A job file cut where the image data begins and ends: the text before it and the data.
struct JobFile {
  std::string head, data;
  bool whole = false;  // both cuts were found
};

JobFile SplitJob(const std::string& bytes) {
  const std::string dataStart = "beginimage\r\n", dataEnd = "\r\ngrestore end";
  JobFile job;
  const std::size_t start = bytes.find(dataStart);
  const std::size_t end = bytes.rfind(dataEnd);
  if (start == std::string::npos || end == std::string::npos || end < start) return job;
  job.head = bytes.substr(0, start + dataStart.size());
  job.data = bytes.substr(start + dataStart.size(), end - start - dataStart.size());
  job.whole = true;
  return job;
}

// The whole number after `name` in the job's text, as in "/cols 42 def"; -1 when missing.
long JobNumber(const std::string& head, const std::string& name) {
  const std::size_t at = head.find("\r\n" + name + " ");
  if (at == std::string::npos) return -1;
  return std::strtol(head.c_str() + at + 2 + name.size(), nullptr, 10);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string kJobStart = "%!PS-Adobe-3.0\r\n";
const std::string kJobEnd = std::string("@PJL EOJ\r\n") + '\x04';
// 1700000000 seconds after 1970 in UTC, as the job's creation date writes it.
const std::pair<std::string, std::string> kFixedDate{"SOURCE_DATE_EPOCH", "1700000000"};
constexpr const char* kFixedDateLine = "%%CreationDate: 11-14-2023 22:13:20\r\n";

// The image data is the four planes of one copy, row by row, each row five runs of the image's
// width: cyan, magenta, yellow, the fourth toner and zeros. The image carries two zero columns
// on the right and two zero rows at the bottom.
TEST(VellumarkPrint, TheJobCarriesThePlanesAsThePrinterReadsThem) {
  PrintRun run;
  run.environment.push_back(kFixedDate);
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  for (const char* mode : {"white", "black"}) {
    SCOPED_TRACE(mode);
    const Outcome outcome =
        run({"--mode", mode, "--no-rotate", "--job", "tiny.prn", "--planes", "planes", "tiny.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string bytes = ReadWholeFile(run.at("tiny.prn"));
    EXPECT_EQ(bytes.compare(0, kJobStart.size(), kJobStart), 0) << bytes.substr(0, 40);
    EXPECT_TRUE(EndsWith(bytes, kJobEnd));
    EXPECT_NE(bytes.find(kFixedDateLine), std::string::npos);
    const JobFile job = SplitJob(bytes);
    ASSERT_TRUE(job.whole);
    std::vector<Pgm> planes;
    for (const std::string name : {"cyan", "magenta", "yellow", mode}) {
      planes.push_back(ReadPgm(run.at("planes/" + name + ".pgm")));
    }
    const int width = planes[0].width, height = planes[0].height;
    ASSERT_EQ(width, 4);
    ASSERT_EQ(height, 2);
    const long cols = JobNumber(job.head, "/cols"), rows = JobNumber(job.head, "/rows");
    EXPECT_EQ(cols, width + 2);
    EXPECT_EQ(rows, height + 2);
    ASSERT_EQ(job.data.size(), static_cast<std::size_t>(cols * rows * 5));
    std::string expected(job.data.size(), '\0');
    for (int row = 0; row < height; ++row) {
      for (int plane = 0; plane < 4; ++plane) {
        for (int x = 0; x < width; ++x) {
          expected[(row * 5 + plane) * cols + x] =
              static_cast<char>(planes[plane].pixels[row * width + x]);
        }
      }
    }
    EXPECT_EQ(job.data, expected);
  }
}

TEST(VellumarkPrint, AJobChangesWithItsSettingsAndNothingElse) {
  PrintRun run;
  run.environment.push_back(kFixedDate);
  // 5 x 3 pixels at 300 dpi print about 1.2 x 0.72 points: the scale line has decimals.
  WriteWholeFile(run.at("tiny.png"), Png(5, 3, vm::test::SolidRgba(5, 3, 30, 90, 200, 255), 300));
  const Outcome firstRun = run({"--job", "first.prn", "tiny.png"});
  ASSERT_EQ(firstRun.status, 0) << firstRun.err;
  // The second run as a German user, whose locale writes "72,5": the job's numbers ignore it.
  run.environment.emplace_back("LC_ALL", "de_DE.UTF-8");
  const Outcome secondRun = run({"--job", "second.prn", "tiny.png"});
  ASSERT_EQ(secondRun.status, 0) << secondRun.err;
  run.environment.pop_back();
  const std::string first = ReadWholeFile(run.at("first.prn"));
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == ReadWholeFile(run.at("second.prn"))) << "two runs, one date, one job";
  const std::size_t scale = first.find(" scale\r\nlevel2");
  ASSERT_NE(scale, std::string::npos);
  const std::size_t lineStart = first.rfind('\n', scale) + 1;
  const std::string scaleLine = first.substr(lineStart, scale - lineStart);
  EXPECT_TRUE(scaleLine.starts_with(" 1.2") && scaleLine.find(',') == std::string::npos)
      << scaleLine;

  // "Tray Check" is the printer's page size check.
  struct Case {
    const char* option;
    const char* block;
  };
  for (const Case& c : {Case{"--tray-check", "%%BeginFeature: *ZRPageSizeCheck True\r\n"},
                        Case{"--no-tray-check", "%%BeginFeature: *ZRPageSizeCheck False\r\n"}}) {
    const Outcome outcome = run({c.option, "--job", "checked.prn", "tiny.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(ReadWholeFile(run.at("checked.prn")).find(c.block), std::string::npos) << c.option;
  }
}

// A picture of 150 x 150 pixels at 2400 dpi prints 4.5 points wide. Its copies over A4 would
// make an image of more than a gigabyte, which the printer cannot take.
TEST(VellumarkPrint, CopiesTooManyForOneImageGiveNoJobAndTheBatchGoesOn) {
  PrintRun run;
  WriteWholeFile(run.at("dense.png"),
                 Png(150, 150, vm::test::SolidRgba(150, 150, 30, 90, 200, 255), 2400));
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      // 99 x 99 copies: 14852 pixels square, five bytes each.
      {"typed copies", {"--x-copies", "99", "--y-copies", "99"}},
      // As many as fit with their gaps: about 19000 x 27000 pixels.
      {"automatic tile", {"--auto-tile"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.options;
    for (const char* more : {"--job", "jobs", "dense.png", "tiny.png"}) {
      arguments.emplace_back(more);
    }
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(FilesIn(run.at("jobs")), std::vector<std::string>{"tiny.prn"});
    // The window's message box, on one line, and the program's own line naming the picture.
    const std::size_t said = outcome.err.find("The original image is to big");
    ASSERT_NE(said, std::string::npos) << outcome.err;
    const std::string line = outcome.err.substr(said, outcome.err.find('\n', said) - said);
    EXPECT_NE(line.find("for the requested copies. Please reduce"), std::string::npos) << line;
    EXPECT_NE(outcome.err.find("'dense.png'"), std::string::npos) << outcome.err;
    std::filesystem::remove_all(run.at("jobs"));
  }
}

TEST(VellumarkPrint, AJobThatCannotBeWrittenLeavesNothingBehind) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("plain-file"), "a file, not a folder");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--job", "plain-file/tiny.prn", "tiny.png"},
        std::vector<std::string>{"--blank-page", "plain-file/blank.prn"},
        // Several pictures want a folder for their jobs.
        std::vector<std::string>{"--job", "plain-file", "tiny.png", "tiny-again.png"}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments[1] << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("'plain-file"), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(FilesIn(run.work), (std::vector<std::string>{"plain-file", "tiny.png"}));

  // The disk fills up in the middle of the image data: 99 x 99 copies make about 400 kB of it,
  // and no file may grow past 100 kB.
  run.fileSizeLimit = 100'000;
  const Outcome full = run({"--x-copies", "99", "--y-copies", "99", "--job", "large.prn",
                            "tiny.png"});
  run.fileSizeLimit = 0;
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("'large.prn'"), std::string::npos) << full.err;
  EXPECT_EQ(FilesIn(run.work), (std::vector<std::string>{"plain-file", "tiny.png"}))
      << "no part-written job under any name";
  ASSERT_EQ(run({"--x-copies", "99", "--y-copies", "99", "--job", "large.prn", "tiny.png"}).status,
            0);
  EXPECT_GT(ReadWholeFile(run.at("large.prn")).size(), 300'000u) << "the limit was passed";
}

// Renaming a finished job over a path replaces whatever is there: only a regular file may be.
TEST(VellumarkPrint, OnlyARegularFileIsReplacedByAnOutput) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("kept.prn"), "an older job");
  ASSERT_EQ(mkfifo(run.at("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("kept.prn", run.at("link.prn").c_str()), 0);
  vm::test::MakeFolder(run.at("folder.prn"));
  struct Case {
    const char* option;
    const char* target;
    mode_t type;
  };
  for (const Case& c : {Case{"--job", "pipe", S_IFIFO}, Case{"--job", "link.prn", S_IFLNK},
                        Case{"--job", "folder.prn", S_IFDIR},
                        Case{"--blank-page", "link.prn", S_IFLNK},
                        Case{"--preview", "pipe", S_IFIFO}}) {
    const Outcome outcome = run({c.option, c.target, "tiny.png"});
    EXPECT_EQ(outcome.status, 1) << c.option << " " << c.target;
    EXPECT_NE(outcome.err.find(std::string("'") + c.target + "'"), std::string::npos)
        << outcome.err;
    struct stat info {};
    ASSERT_EQ(lstat(run.at(c.target).c_str(), &info), 0) << c.target;
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.target << " is still what it was";
  }
  EXPECT_EQ(ReadWholeFile(run.at("kept.prn")), "an older job");
  EXPECT_EQ(FilesIn(run.work), (std::vector<std::string>{"folder.prn", "kept.prn", "link.prn",
                                                         "pipe", "tiny.png"}));
  // A regular file is replaced.
  const Outcome outcome = run({"--job", "kept.prn", "tiny.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadWholeFile(run.at("kept.prn")).compare(0, kJobStart.size(), kJobStart), 0);
}

// The blank page feeds a sheet through the printer: a 45 x 45 image of nothing but zeros, under
// the sheet options given, with no picture needed.
TEST(VellumarkPrint, TheBlankPageNeedsNoPicture) {
  PrintRun run;
  const Outcome outcome = run({"--blank-page", "blank.prn", "--paper", "A5", "--copies", "3"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string bytes = ReadWholeFile(run.at("blank.prn"));
  EXPECT_EQ(bytes.compare(0, kJobStart.size(), kJobStart), 0);
  EXPECT_TRUE(EndsWith(bytes, kJobEnd));
  const JobFile job = SplitJob(bytes);
  ASSERT_TRUE(job.whole);
  EXPECT_EQ(JobNumber(job.head, "/cols"), 45);
  EXPECT_EQ(JobNumber(job.head, "/rows"), 45);
  EXPECT_TRUE(job.data == std::string(45 * 5 * 45, '\0')) << job.data.size() << " bytes";
  EXPECT_NE(job.head.find("/PageSize [420 595]"), std::string::npos) << "A5";
  EXPECT_NE(job.head.find("NumCopies 3"), std::string::npos);
  EXPECT_EQ(FilesIn(run.work), std::vector<std::string>{"blank.prn"});
}

// The numbers before `word` on the first line after `from` that ends in it, as in
// " 281 405 translate".
std::vector<double> JobLineNumbers(const std::string& head, const std::string& word,
                                   std::size_t from = 0) {
  const std::size_t end = head.find(" " + word + "\r\n", from);
  if (end == std::string::npos) return {};
  const std::size_t start = head.rfind('\n', end) + 1;
  std::vector<double> numbers;
  const char* at = head.data() + start;
  const char* stop = head.data() + end;
  while (at < stop) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    double number = 0;
    const auto [next, error] = std::from_chars(at, stop, number);
    if (error != std::errc()) return {};
    numbers.push_back(number);
    at = next;
  }
  return numbers;
}

// Empty when the separation holds 255 minus the plane with its top-left pixel at (left, top)
// and 255 everywhere else; otherwise the first difference.
std::string SeparationDifference(const vm::test::Separation& separation, const Pgm& plane,
                                 int left, int top) {
  for (int y = 0; y < separation.height; ++y) {
    for (int x = 0; x < separation.width; ++x) {
      const int px = x - left, py = y - top;
      const bool inside = px >= 0 && px < plane.width && py >= 0 && py < plane.height;
      const int expected = inside ? 255 - plane.pixels[py * plane.width + px] : 255;
      if (separation.at(x, y) != expected) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(separation.at(x, y)) + ", not " + std::to_string(expected);
      }
    }
  }
  return "";
}

// A plane as the job's image carries it: `across` x `down` copies in an image of cols x rows
// pixels, the gaps between the copies what that size leaves, zeros around them.
Pgm ComposedPlane(const Pgm& plane, int across, int down, long cols, long rows) {
  const long gapX = across > 1 ? (cols - 2 - plane.width * across) / (across - 1) : 0;
  const long gapY = down > 1 ? (rows - 2 - plane.height * down) / (down - 1) : 0;
  Pgm composed{static_cast<int>(cols), static_cast<int>(rows),
               std::vector<std::uint8_t>(static_cast<std::size_t>(cols * rows), 0)};
  for (int copyY = 0; copyY < down; ++copyY) {
    for (int copyX = 0; copyX < across; ++copyX) {
      const long left = copyX * (plane.width + gapX), top = copyY * (plane.height + gapY);
      for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
          const long at = (top + y) * cols + left + x;
          if (at >= 0 && at < cols * rows) composed.pixels[at] = plane.pixels[y * plane.width + x];
        }
      }
    }
  }
  return composed;
}

// Empty when the job, rendered at one device pixel an image pixel, shows each toner plane
// (cyan, magenta, yellow, then white or black), in `across` x `down` copies, where the job's own
// numbers place its image, and nothing anywhere else on the sheet; otherwise what is wrong.
std::string RenderedJobDifference(const std::string& job, const std::vector<Pgm>& planes,
                                  int across, int down, int pageWidthPoints,
                                  int pageHeightPoints) {
  const JobFile parts = SplitJob(job);
  if (!parts.whole) return "the job has no image data";
  const long cols = JobNumber(parts.head, "/cols"), rows = JobNumber(parts.head, "/rows");
  const std::size_t image = parts.head.find("\r\n/cols ");
  const std::vector<double> translate = JobLineNumbers(parts.head, "translate", image);
  const std::vector<double> scale = JobLineNumbers(parts.head, "scale", image);
  if (cols <= 0 || rows <= 0 || translate.size() != 2 || scale.size() != 2 || scale[0] <= 0 ||
      scale[1] <= 0) {
    return "the job does not say where its image goes";
  }
  vm::test::RenderRequest request;
  request.job = job;
  request.xDpi = 72.0 * cols / scale[0];
  request.yDpi = 72.0 * rows / scale[1];
  request.pageWidthPoints = pageWidthPoints;
  request.pageHeightPoints = pageHeightPoints;
  const vm::test::RenderResult rendered = vm::test::RenderSeparations(request);
  if (!rendered.ran) return "Ghostscript did not render the job: " + rendered.output;
  if (rendered.reportedError) return "Ghostscript reported an error: " + rendered.output;
  const vm::test::Separation* separations[] = {&rendered.cyan, &rendered.magenta,
                                               &rendered.yellow, &rendered.black};
  std::vector<Pgm> composed;
  for (const Pgm& plane : planes) {
    composed.push_back(ComposedPlane(plane, across, down, cols, rows));
  }

  // The page's user space starts 12.99968 points in from the sheet's left edge and 829.00067
  // up from its bottom, downwards; the image is translated from there. The device's rows are
  // counted from the bottom of the sheet.
  const double left = (12.99968 + translate[0]) * request.xDpi / 72;
  const double top = rendered.black.height - (829.00067 - translate[1]) * request.yDpi / 72;
  const int nearLeft = static_cast<int>(std::lround(left));
  const int nearTop = static_cast<int>(std::lround(top));
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = nearLeft + dx, y = nearTop + dy;
      if (std::fabs(x - left) > 1 || std::fabs(y - top) > 1) continue;
      bool same = true;
      for (int plane = 0; plane < 4 && same; ++plane) {
        same = SeparationDifference(*separations[plane], composed[plane], x, y).empty();
      }
      if (same) return "";
    }
  }
  std::string differences;
  for (int plane = 0; plane < 4; ++plane) {
    differences += "separation " + std::to_string(plane) + " at (" + std::to_string(left) +
                   ", " + std::to_string(top) + "): " +
                   SeparationDifference(*separations[plane], composed[plane], nearLeft, nearTop) +
                   "\n";
  }
  return differences;
}

// 16 x 24 pixels at 72 dpi: with its two zero columns and rows the image prints at about 81 x 78
// pixels an inch, a small page to render. Every pixel has some ink, so the image's edges show.
constexpr int kGradientWidth = 16, kGradientHeight = 24;
std::string GradientPicture() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kGradientHeight; ++y) {
    for (int x = 0; x < kGradientWidth; ++x) {
      for (const int value : {x * 15, y * 10, 255 - (x + y) * 6, 255}) {
        rgba.push_back(static_cast<std::uint8_t>(value));
      }
    }
  }
  return Png(kGradientWidth, kGradientHeight, rgba, 72);
}

// The four planes of a --planes folder in the job's order, each checked for its size.
std::vector<Pgm> ReadPlanes(const std::string& folder, const std::string& mode, int width,
                            int height) {
  std::vector<Pgm> planes;
  for (const std::string name : {"cyan", "magenta", "yellow", mode.c_str()}) {
    planes.push_back(ReadPgm(folder + "/" + name + ".pgm"));
    EXPECT_EQ(planes.back().width, width) << name;
    EXPECT_EQ(planes.back().height, height) << name;
  }
  return planes;
}

// The job as a printer puts it on paper: rendered at one device pixel an image pixel, each
// separation is its toner plane where the job places the image, and blank everywhere else.
TEST(VellumarkPrint, TheRenderedJobPutsEachPlaneOnTheSheetAndNothingElse) {
  PrintRun run;
  WriteWholeFile(run.at("photo.png"), GradientPicture());
  for (const char* mode : {"white", "black"}) {
    SCOPED_TRACE(mode);
    const Outcome outcome = run({"--mode", mode, "--no-rotate", "--info", "--job", "out.prn",
                                 "--planes", "planes", "photo.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<Pgm> planes =
        ReadPlanes(run.at("planes"), mode, kGradientWidth, kGradientHeight);
    EXPECT_EQ(RenderedJobDifference(ReadWholeFile(run.at("out.prn")), planes, 1, 1,
                                    static_cast<int>(JsonNumber(outcome.out, "paper.width")),
                                    static_cast<int>(JsonNumber(outcome.out, "paper.height"))),
              "");
  }
}

TEST(VellumarkPrint, ThePreviewIsTheSheetAtTheWidthAsked) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  for (int width : {294, 400, 1000}) {
    const Outcome outcome =
        run({"--preview", "sheet.png", "--preview-width", std::to_string(width), "tiny.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The sheet keeps the A-series proportion of 1 : 1.414.
    EXPECT_EQ(PngSize(run.at("sheet.png")),
              std::make_pair(width, static_cast<int>(width * 1.414 + 0.5)));
  }
  // The desktop window keeps its own size: the preview width changed nothing stored.
  EXPECT_FALSE(FileExists(run.user + "/Vellumarkf.ini"));
}

// A run starts from what the window would start with, and its options hold for that run only.
TEST(VellumarkPrint, OptionsHoldForTheirRunOnly) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  ASSERT_EQ(run({"--mode", "black", "--planes", "a", "tiny.png"}).status, 0);
  EXPECT_TRUE(FileExists(run.at("a/black.pgm")));
  // The next run is back in the mode the window would start in.
  const Outcome next = run({"--info", "--planes", "b", "tiny.png"});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_NE(next.out.find("\"colourMode\": \"white\""), std::string::npos) << next.out;
  EXPECT_TRUE(FileExists(run.at("b/white.pgm")));

  // The mode the window keeps is the one a run starts in.
  ASSERT_TRUE(vm::profile::WriteString(run.shared + "/Vellumarkf.ini", "Active", "Colour Set", "on")
                  .ok);
  const Outcome stored = run({"--info", "tiny.png"});
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_NE(stored.out.find("\"colourMode\": \"black\""), std::string::npos) << stored.out;
}

// One stored file as it was: its bytes, and the file itself (not rewritten with the same bytes).
struct StoredFile {
  std::string path, bytes;
  ino_t inode = 0;
  timespec modified{};

  explicit StoredFile(std::string at) : path(std::move(at)), bytes(ReadWholeFile(path)) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) inode = info.st_ino, modified = info.st_mtim;
  }
  void ExpectUnchanged(const std::string& when) const {
    EXPECT_EQ(StoredFile(path).bytes, bytes) << path << " after " << when;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0) << path << " after " << when;
    EXPECT_EQ(info.st_ino, inode) << path << " replaced after " << when;
    EXPECT_EQ(info.st_mtim.tv_sec, modified.tv_sec) << path << " written after " << when;
    EXPECT_EQ(info.st_mtim.tv_nsec, modified.tv_nsec) << path << " written after " << when;
  }
};

// The recent-files list as the window writes it: six records of 501 UTF-16 units, the record's
// digit and the text padded with blanks.
std::string RecentFilesImage(const std::vector<std::string>& entries) {
  std::string image;
  for (int record = 1; record <= 6; ++record) {
    std::string text = record <= static_cast<int>(entries.size()) ? entries[record - 1] : "";
    text.resize(500, ' ');
    for (const char c : std::to_string(record) + text) image += {c, '\0'};
  }
  return image;
}

// A user's stored settings: margins and posterisation the window's exit would reset, a mode, and
// recent pictures.
void StoreSettings(const PrintRun& run) {
  vm::test::MakeFolder(run.user);
  WriteWholeFile(run.user + "/Vellumarkf.ini",
                 "[INI_INF]\r\nVersion=2.08\r\n[Active]\r\nTop Margin=4000\r\n"
                 "Bottom Margin=2450\r\nTray=AUTO\r\nICM Profile In=sRGB.icm\r\n"
                 "[Posterise]\r\non_K=1\r\nCrop_W=37\r\n[KYMC]\r\nProfile=00\r\n");
  WriteWholeFile(run.shared + "/Vellumarkf.ini",
                 "[Install]\r\nModel=V711IR\r\n[Active]\r\nColour Set=off\r\n");
  WriteWholeFile(run.user + "/Used_Files.ini",
                 RecentFilesImage({"/pictures/older.png", "/pictures/oldest.png", "/pictures"}));
}

// Whatever a run does, and however it ends, the window finds its settings and its recent files
// as it left them, and the run's private folder is gone.
TEST(VellumarkPrint, ARunNeverWritesTheStoredSettings) {
  PrintRun run;
  StoreSettings(run);
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("bad.png"), "not a picture");
  const std::vector<StoredFile> stored = {StoredFile(run.user + "/Vellumarkf.ini"),
                                          StoredFile(run.shared + "/Vellumarkf.ini"),
                                          StoredFile(run.user + "/Used_Files.ini")};
  const std::vector<std::string> userFiles = FilesIn(run.user), sharedFiles = FilesIn(run.shared);
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {"a run that succeeds",
       {"--mode", "black", "--media", "Transfer F", "--paper", "A5", "--tray", "Tray 1",
        "--mirror", "--brightness", "60", "--input-profile",
        std::string(VELLUMARK_BIN_DIR) + "/sRGB.icm", "--preview-width", "400", "--preview",
        "sheet.png", "--planes", "out", "tiny.png"},
       0},
      {"a bad picture", {"--mode", "black", "--info", "bad.png"}, 1},
      {"a usage error", {"--mode", "black", "--paper", "B7", "tiny.png"}, 2},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.what << ": " << outcome.err;
    for (const StoredFile& file : stored) file.ExpectUnchanged(c.what);
    EXPECT_EQ(FilesIn(run.user), userFiles) << c.what;
    EXPECT_EQ(FilesIn(run.shared), sharedFiles) << c.what;
    EXPECT_EQ(FilesIn(run.tmp), std::vector<std::string>{}) << c.what;
  }
}

// A saved configuration as the window writes it: 60 % white only under light colours, on A5 with
// wide margins.
constexpr const char* kDarkConfiguration =
    "[Active]\r\nWhite Mask %=60%\r\nDisplay= 1\r\nTonerOn= 1\r\nTonerSave= 1\r\n"
    "TonerPercent=50%\r\nBrightness=0\r\nRight Margin=3000\r\nLeft Margin=3000\r\n"
    "Bottom Margin=2000\r\nTop Margin=2000\r\nPaperSize=A5\r\n[Posterise]\r\non_K=0\r\n";

TEST(VellumarkPrint, AConfigurationIsAppliedFirstAndTheOptionsOverrideIt) {
  PrintRun run;
  StoreSettings(run);
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  WriteWholeFile(run.at("dark.vcfg"), kDarkConfiguration);
  const std::vector<StoredFile> stored = {StoredFile(run.user + "/Vellumarkf.ini"),
                                          StoredFile(run.shared + "/Vellumarkf.ini")};

  const Outcome plain = run({"--no-rotate", "--planes", "plain", "tiny.png"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Outcome configured =
      run({"--config", "dark.vcfg", "--no-rotate", "--info", "--planes", "out", "tiny.png"});
  ASSERT_EQ(configured.status, 0) << configured.err;
  const std::string& json = configured.out;
  EXPECT_NE(json.find("\"paper\": {\"name\": \"A5 SEF\""), std::string::npos) << json;
  EXPECT_NEAR(JsonNumber(json, "printableArea.width"), 420 - 60, 0.01) << json;
  EXPECT_NEAR(JsonNumber(json, "printableArea.height"), 595 - 40, 0.01) << json;
  const std::vector<std::uint8_t> lightOnly60{156, 0, 156, 0, 0, 0, 0, 156};
  EXPECT_EQ(ReadPgm(run.at("out/white.pgm")).pixels, lightOnly60);
  EXPECT_NE(ReadPgm(run.at("plain/white.pgm")).pixels, lightOnly60);

  // An option changes what it names and leaves the rest of the configuration.
  const Outcome overridden = run({"--config", "dark.vcfg", "--white-density", "100", "--no-rotate",
                                  "--planes", "full", "tiny.png"});
  ASSERT_EQ(overridden.status, 0) << overridden.err;
  EXPECT_EQ(ReadPgm(run.at("full/white.pgm")).pixels,
            (std::vector<std::uint8_t>{251, 0, 251, 0, 0, 0, 0, 251}));

  const Outcome missing = run({"--config", "gone.vcfg", "tiny.png"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the configuration 'gone.vcfg': No such file"),
            std::string::npos)
      << missing.err;
  for (const StoredFile& file : stored) file.ExpectUnchanged("runs with a configuration");
  EXPECT_EQ(FilesIn(run.user), (std::vector<std::string>{"Used_Files.ini", "Vellumarkf.ini"}));
}

// Without stored settings the run starts from the window's defaults and makes none.
TEST(VellumarkPrint, MissingSettingsFilesStayMissing) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  const Outcome outcome = run({"--info", "--planes", "planes", "tiny.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("\"colourMode\": \"white\""), std::string::npos) << outcome.out;
  EXPECT_FALSE(FileExists(run.user));
  EXPECT_EQ(FilesIn(run.shared), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(run.tmp), std::vector<std::string>{});
}

// A run ended by a signal while it works removes its private folder on the way out.
TEST(VellumarkPrint, AnInterruptedRunLeavesNoPrivateFolder) {
  PrintRun run;
  StoreSettings(run);
  const StoredFile userSettings(run.user + "/Vellumarkf.ini");
  // Large enough that loading and converting it takes a while.
  constexpr int kSide = 4000;
  WriteWholeFile(run.at("large.png"),
                 Png(kSide, kSide, vm::test::SolidRgba(kSide, kSide, 30, 90, 200, 255)));
  for (int signal : {SIGTERM, SIGINT}) {
    const pid_t pid = run.start({"--planes", "planes", "large.png"});
    ASSERT_GT(pid, 0);
    // The private folder holds the copied settings once the run has started.
    bool started = false;
    for (int wait = 0; wait < 5000 && !started; ++wait) {
      for (const std::string& name : FilesIn(run.tmp)) {
        started = started || FileExists(run.tmp + "/" + name + "/user/Vellumarkf.ini");
      }
      if (!started) usleep(1000);
    }
    EXPECT_TRUE(started);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "ended by the signal, not by finishing first: " << status;
    EXPECT_EQ(FilesIn(run.tmp), std::vector<std::string>{}) << signal;
    userSettings.ExpectUnchanged("an interrupted run");
  }
}

// What the program showed on a pseudo-terminal as its standard output and error, and how it
// ended; `ran` is false when the machine has no pseudo-terminal.
struct TerminalOutcome {
  bool ran = false;
  int status = -1;
  std::string shown;
};

TerminalOutcome RunOnTerminal(const PrintRun& run, const std::vector<std::string>& arguments) {
  TerminalOutcome outcome;
  std::vector<std::string> words{kProgram};
  words.insert(words.end(), arguments.begin(), arguments.end());
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return outcome;
  if (pid == 0) {
    run.SetEnvironment();
    if (chdir(run.work.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    _exit(127);
  }
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
    outcome.shown.append(buffer, got);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(terminal);
  outcome.ran = true;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// The percentages a progress line showed, in order.
std::vector<int> ShownPercentages(const std::string& shown) {
  std::vector<int> percentages;
  for (std::size_t sign = shown.find('%'); sign != std::string::npos;
       sign = shown.find('%', sign + 1)) {
    std::size_t start = sign;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(shown[start - 1]))) --start;
    int value = 0;
    if (start < sign && std::from_chars(shown.data() + start, shown.data() + sign, value).ec ==
                            std::errc{}) {
      percentages.push_back(value);
    }
  }
  return percentages;
}

TEST(VellumarkPrint, ProgressShowsOnATerminalAndNowhereElse) {
  PrintRun run;
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  const Outcome piped = run({"--planes", "planes", "tiny.png"});
  ASSERT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "") << "silent when standard error is not a terminal";

  // On a terminal: one line rewritten in place, wiped at the end.
  const TerminalOutcome shown = RunOnTerminal(run, {"--planes", "tty", "tiny.png"});
  if (!shown.ran) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(shown.status, 0) << shown.shown;
  EXPECT_NE(shown.shown.find("\r\033[Ktiny.png: "), std::string::npos) << shown.shown;
  EXPECT_NE(shown.shown.find("%"), std::string::npos) << shown.shown;
  EXPECT_EQ(shown.shown.find('\n'), std::string::npos)
      << "never more than one line: " << shown.shown;
  // One percentage for the whole picture, through loading, converting and the planes.
  const std::vector<int> percentages = ShownPercentages(shown.shown);
  EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end())) << shown.shown;
}

// ---------------------------------------------------------------------------------------------
// Jobs sent to print queues: a private print server whose raw queues print to listeners here.

using namespace std::chrono_literals;
constexpr auto kPrintTimeout = 20s;

const std::string kQueue = "vm-R711-raw";
const std::string kStoppedQueue = "vm-R711-stopped";
const std::string kRefusingQueue = "vm-R711-refusing";
// Two names of 60 characters that differ only in the 50th: a name cut anywhere before its end
// would mean the other queue, or none.
const std::string kLongPrefix = "R711_upstairs_in_the_print_room_beside_the_window";  // 49
const std::string kLongNeighbour = kLongPrefix + "1_east_tray";
const std::string kLongQueue = kLongPrefix + "2_east_tray";

// The titles of the server's jobs, finished or not, oldest first.
std::vector<std::string> JobTitles(const vm::test::CupsServer& server) {
  std::vector<std::pair<int, std::string>> jobs;
  http_t* http = httpConnect2("127.0.0.1", server.port(), nullptr, AF_INET,
                              HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return {};
  cups_job_t* list = nullptr;
  const int count = cupsGetJobs2(http, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) jobs.emplace_back(list[i].id, list[i].title);
  cupsFreeJobs(count, list);
  httpClose(http);
  std::sort(jobs.begin(), jobs.end());
  std::vector<std::string> titles;
  for (auto& job : jobs) titles.push_back(std::move(job.second));
  return titles;
}

// Active jobs now that were not active before: a job left behind.
std::vector<int> NewJobs(const std::vector<int>& before, const std::vector<int>& now) {
  std::vector<int> added;
  for (int id : now) {
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  }
  return added;
}

std::string Received(const vm::test::ByteListener& listener, std::size_t connection) {
  const std::vector<std::vector<std::uint8_t>> connections = listener.connections();
  if (connection >= connections.size()) return {};
  return std::string(connections[connection].begin(), connections[connection].end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

using Words = std::vector<std::string>;

Words operator+(Words first, const Words& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// One server for the suite. The suite's listener takes what kQueue and kLongQueue print, a
// listener of its own what kLongNeighbour prints; one queue is stopped, one refuses jobs, and
// "Office" is no queue of the configured printer model.
class VellumarkPrintQueue : public vm::test::SharedCupsServerTest<VellumarkPrintQueue> {
 public:
  static void AddQueues(vm::test::CupsServer& server, const std::string& device,
                        const Check& check) {
    neighbourListener_ = std::make_unique<vm::test::ByteListener>();
    check(server.addRawQueue(kLongNeighbour, neighbourListener_->socketUri()));
    check(server.addRawQueue(kLongQueue, device));
    check(server.addRawQueue(kQueue, device));
    check(server.addRawQueue(kStoppedQueue, device));
    check(server.stopQueue(kStoppedQueue));
    check(server.addRawQueue(kRefusingQueue, device));
    check(server.rejectJobs(kRefusingQueue));
    check(server.addRawQueue("Office", device));
  }

  static void TearDownTestSuite() {
    SharedCupsServerTest::TearDownTestSuite();
    neighbourListener_.reset();
  }

 protected:
  // The program finds this suite's server as any CUPS client would, through CUPS_SERVER.
  void UseServer(PrintRun& run) const {
    run.environment.emplace_back("CUPS_SERVER", server_->address());
    run.environment.push_back(kFixedDate);
  }

  static inline std::unique_ptr<vm::test::ByteListener> neighbourListener_;
};

// What the queue passes on to the printer is the --job file of the same picture and options,
// byte for byte, and it prints as the planes: each of 3 x 2 copies on 2 sheets, in both modes.
TEST_F(VellumarkPrintQueue, TheQueueGetsTheJobFileByteForByte) {
  PrintRun run;
  UseServer(run);
  WriteWholeFile(run.at("photo.png"), GradientPicture());
  for (const std::string mode : {"white", "black"}) {
    SCOPED_TRACE(mode);
    listener_->clear();
    const Words options = {"--mode",     mode, "--no-rotate", "--x-copies", "3",
                           "--y-copies", "2",  "--copies",    "2"};
    const Outcome alone = run(options + Words{"--job", "alone.prn", "photo.png"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    // The file and the queue in one run: one job for both.
    const Outcome sent = run(options + Words{"--queue", kQueue, "--job", "both.prn", "--planes",
                                             "planes", "--info", "photo.png"});
    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.err, "vellumark-print: sent 'photo.png 3 x2' to the queue '" + kQueue + "'\n");
    ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
    ASSERT_EQ(listener_->connections().size(), 1u);
    EXPECT_EQ(JobTitles(*server_).back(), "photo.png 3 x2");

    const std::string received = Received(*listener_, 0);
    const std::string file = ReadWholeFile(run.at("alone.prn"));
    EXPECT_TRUE(received == file) << received.size() << " bytes received, " << file.size()
                                  << " in the file";
    EXPECT_TRUE(ReadWholeFile(run.at("both.prn")) == received);
    EXPECT_EQ(received.compare(0, kJobStart.size(), kJobStart), 0);
    EXPECT_TRUE(EndsWith(received, kJobEnd)) << "the end-of-job byte comes last";
    EXPECT_NE(received.find(kFixedDateLine), std::string::npos);
    // The printer's copies as a binary number token: byte 133 and 2 in 32 bits, low byte first.
    EXPECT_NE(received.find("NumCopies 2\r\n" + std::string("\x85\x02\x00\x00\x00", 5)),
              std::string::npos);

    const std::vector<Pgm> planes =
        ReadPlanes(run.at("planes"), mode, kGradientWidth, kGradientHeight);
    EXPECT_EQ(RenderedJobDifference(received, planes, 3, 2,
                                    static_cast<int>(JsonNumber(sent.out, "paper.width")),
                                    static_cast<int>(JsonNumber(sent.out, "paper.height"))),
              "");
  }
}

// Switching a black-mode installation to white in the window sends the printer its driver
// command; the command line sends the job it is asked for and nothing else.
TEST_F(VellumarkPrintQueue, OnlyTheJobGoesToTheQueueNeverAPrinterCommand) {
  PrintRun run;
  UseServer(run);
  vm::test::MakeFolder(run.shared);
  WriteWholeFile(run.shared + "/Vellumarkf.ini",
                 "[Install]\r\nModel=V711IR\r\n[Active]\r\nColour Set=on\r\n");
  WriteWholeFile(run.at("photo.png"), GradientPicture());
  const std::size_t jobsBefore = JobTitles(*server_).size();
  const Outcome sent = run({"--quiet", "--mode", "white", "--queue", kQueue, "photo.png"});
  ASSERT_EQ(sent.status, 0) << sent.err;
  ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
  const std::vector<std::string> titles = JobTitles(*server_);
  ASSERT_EQ(titles.size(), jobsBefore + 1);
  EXPECT_EQ(titles.back(), "photo.png 1 x1");
  EXPECT_EQ(listener_->connections().size(), 1u);
}

// Ended by a signal while the job goes: the server is left no job to print from half a document.
TEST_F(VellumarkPrintQueue, AnInterruptedSendingLeavesNoJob) {
  PrintRun run;
  UseServer(run);
  constexpr int kSide = 3000;  // a job of 45 MB, some time on its way
  WriteWholeFile(run.at("large.png"),
                 Png(kSide, kSide, vm::test::SolidRgba(kSide, kSide, 30, 90, 200, 255)));
  const std::vector<int> jobsBefore = server_->activeJobIds();
  const std::size_t titlesBefore = JobTitles(*server_).size();
  const pid_t pid = run.start({"--queue", kQueue, "large.png"});
  ASSERT_GT(pid, 0);
  // The job exists on the server once the document was started.
  bool sending = false;
  for (int wait = 0; wait < 30000 && !sending; wait += 5) {
    sending = JobTitles(*server_).size() > titlesBefore;
    if (!sending) usleep(5000);
  }
  EXPECT_TRUE(sending);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  // The server notices the lost connection and ends the job without printing it.
  std::vector<int> left;
  for (int wait = 0; wait < 200; ++wait) {
    left.clear();
    for (int id : server_->activeJobIds()) {
      if (std::find(jobsBefore.begin(), jobsBefore.end(), id) == jobsBefore.end()) {
        left.push_back(id);
      }
    }
    if (left.empty()) break;
    usleep(50000);
  }
  EXPECT_EQ(left, std::vector<int>{}) << server_->errorLog();
  EXPECT_LT(listener_->totalBytes(), std::size_t{kSide} * kSide * 5);
}

TEST_F(VellumarkPrintQueue, TheBlankPageGoesToTheQueueAsItsFileHasIt) {
  PrintRun run;
  UseServer(run);
  const Outcome outcome =
      run({"--quiet", "--blank-page", "blank.prn", "--queue", kQueue, "--paper", "A5"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "") << "--quiet leaves out the line for a job sent";
  ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
  const std::string received = Received(*listener_, 0);
  EXPECT_TRUE(received == ReadWholeFile(run.at("blank.prn"))) << received.size() << " bytes";
  EXPECT_TRUE(EndsWith(received, kJobEnd));
  EXPECT_NE(received.find("/PageSize [420 595]"), std::string::npos) << "A5";
  EXPECT_EQ(JobTitles(*server_).back(), "VM-Blank");
}

TEST_F(VellumarkPrintQueue, AQueueIsNamedWholeNotByItsFirstCharacters) {
  ASSERT_EQ(kLongQueue.size(), 60u);
  PrintRun run;
  UseServer(run);
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  neighbourListener_->clear();
  const Outcome outcome = run({"--quiet", "--queue", kLongQueue, "tiny.png"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
  EXPECT_TRUE(EndsWith(Received(*listener_, 0), kJobEnd));
  EXPECT_EQ(JobTitles(*server_).back(), "tiny.png 1 x1");
  EXPECT_EQ(neighbourListener_->totalBytes(), 0u);
  EXPECT_TRUE(neighbourListener_->connections().empty());
}

// A queue that cannot take the job: the run says why in the server's words on one line per
// picture, naming the queue, goes on with the next picture, still writes the job files, and
// leaves no job behind on the server.
TEST_F(VellumarkPrintQueue, QueuesThatCannotTakeTheJobFailAndLeaveNoJob) {
  PrintRun run;
  UseServer(run);
  WriteWholeFile(run.at("first.png"), TinyPicture());
  WriteWholeFile(run.at("second.png"), TinyPicture());
  struct Case {
    std::string queue;
    const char* reason;
  };
  const Case cases[] = {{"vm-R711-missing", "does not exist"},
                        {kStoppedQueue, "is stopped"},
                        {kRefusingQueue, "is not accepting jobs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    const std::vector<int> jobsBefore = server_->activeJobIds();
    const Outcome outcome =
        run({"--queue", c.queue, "--job", "jobs", "first.png", "second.png"});
    EXPECT_EQ(outcome.status, 1);
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 2u) << outcome.err;
    for (const std::string picture : {"first.png", "second.png"}) {
      const std::string& line = lines[picture == "first.png" ? 0 : 1];
      const std::string start =
          "vellumark-print: '" + picture + " 1 x1' was not sent to the queue '" + c.queue + "': ";
      EXPECT_TRUE(line.starts_with(start)) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    EXPECT_EQ(FilesIn(run.at("jobs")), (std::vector<std::string>{"first.prn", "second.prn"}));
    std::filesystem::remove_all(run.at("jobs"));
    EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
  }
  EXPECT_EQ(listener_->totalBytes(), 0u);
}

// The queues the window's printer list would show: those of the configured model, in the list's
// order. A model with no queue lists nothing, and says why.
TEST_F(VellumarkPrintQueue, ListQueuesPrintsThePrinterListsQueues) {
  PrintRun run;
  UseServer(run);
  const Outcome listed = run({"--list-queues"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, kLongNeighbour + "\n" + kLongQueue + "\n" + kQueue + "\n" +
                            kRefusingQueue + "\n" + kStoppedQueue + "\n");
  EXPECT_EQ(listed.err, "");

  WriteWholeFile(run.shared + "/Vellumarkf.ini", "[Install]\r\nModel=D610\r\n");
  const Outcome none = run({"--list-queues"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("none of the print server's 6 queues"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("\"D610\""), std::string::npos) << none.err;
}

TEST_F(VellumarkPrintQueue, SendingShowsOnTheProgressLine) {
  PrintRun run;
  UseServer(run);
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  const TerminalOutcome shown = RunOnTerminal(run, {"--queue", kQueue, "tiny.png"});
  if (!shown.ran) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(shown.status, 0) << shown.shown;
  EXPECT_NE(shown.shown.find("\r\033[Ktiny.png: sending "), std::string::npos) << shown.shown;
  // The sending goes on from where making the job left the percentage.
  const std::vector<int> percentages = ShownPercentages(shown.shown);
  EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end())) << shown.shown;
  ASSERT_FALSE(percentages.empty());
  EXPECT_GE(percentages.back(), 75) << shown.shown;
  // The progress line is wiped before the line that says where the job went.
  EXPECT_NE(shown.shown.find("\r\033[Kvellumark-print: sent 'tiny.png 1 x1' to the queue"),
            std::string::npos)
      << shown.shown;
  ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
}

// Without a print server there are no queues to list, which is no failure, and no job can be
// sent, which is; the job file is written all the same.
TEST(VellumarkPrint, WithoutAPrintServerNothingIsListedAndNothingSent) {
  PrintRun run;
  run.environment.emplace_back("CUPS_SERVER",
                               "127.0.0.1:" + std::to_string(vm::test::FreeLoopbackPort()));
  WriteWholeFile(run.at("tiny.png"), TinyPicture());
  const Outcome listed = run({"--list-queues"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "");
  EXPECT_NE(listed.err.find("no print queue was found"), std::string::npos) << listed.err;

  const Outcome sent = run({"--queue", kQueue, "--job", "tiny.prn", "tiny.png"});
  EXPECT_EQ(sent.status, 1);
  EXPECT_EQ(Lines(sent.err).size(), 1u) << sent.err;
  EXPECT_NE(sent.err.find("'" + kQueue + "'"), std::string::npos) << sent.err;
  EXPECT_NE(sent.err.find("Cannot connect to the print server"), std::string::npos) << sent.err;
  EXPECT_TRUE(EndsWith(ReadWholeFile(run.at("tiny.prn")), kJobEnd));
}

}  // namespace
