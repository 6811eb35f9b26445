// Kills writers of the settings files at random moments, hundreds of times, and checks that every
// settings file is always a whole version of itself, old or new, and that the temporary files of
// killed writes do not pile up. Both runs are bounded in time, not in kills.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile_file.h"
#include "settings/recent_files.h"
#include "settings/settings_files.h"
#include "support/settings_soak_writes.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace vm {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Folders {
  test::TempDir root;
  std::string user = root.file("user");
  std::string shared = root.file("shared");
  settings::SettingsFiles files{user, shared, nullptr};
  Folders() {
    test::MakeFolder(user);
    test::MakeFolder(shared);
  }
  std::string userFile() const { return settings::UserSettingsFile(files); }
  std::string sharedFile() const { return settings::SharedSettingsFile(files); }
  std::string recentFile() const { return settings::RecentFilesPath(files); }
};

// The temporary files of writes in `folder`.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.starts_with(".vmtmp-")) names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

std::size_t TemporaryCount(const Folders& folders) {
  return Temporaries(folders.user).size() + Temporaries(folders.shared).size();
}

// Starts `arguments` with the environment additions; the child's standard output and error go
// nowhere, so a program's chatter does not fill the test log.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  std::fflush(stdout);  // or the child would print what the test has buffered once more
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    if (std::FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
    if (std::FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string ContentOf(const std::string& path) {
  return test::FileExists(path) ? test::ReadWholeFile(path) : "<missing>";
}

// ---- The test-only writer: every state of every file is known. ----

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

// A settings file between two rounds of writes: each line as one round or the other left it. A
// writer killed in one round and started again with the other mixes the two in any way.
struct EitherRound {
  std::vector<std::string> even, odd;
  bool holds(const std::string& text) const {
    const std::vector<std::string> lines = LinesOf(text);
    if (lines.size() != even.size()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != even[i] && lines[i] != odd[i]) return false;
    }
    return true;
  }
};

struct KnownStates {
  EitherRound user, shared;
  std::set<std::string> recent;  // the seeded list of one entry, then the two orders of two
};

// Seeds the files with a finished round and records how the writer's rounds leave them.
KnownStates SeedAndRecord(const Folders& folders) {
  KnownStates known;
  for (bool odd : {false, true, false}) {
    for (const auto& write : test::SoakWrites(folders.files, odd)) write();
    (odd ? known.user.odd : known.user.even) = LinesOf(ContentOf(folders.userFile()));
    (odd ? known.shared.odd : known.shared.even) = LinesOf(ContentOf(folders.sharedFile()));
    known.recent.insert(ContentOf(folders.recentFile()));
  }
  return known;
}

TEST(SettingsSoak, AWriterKilledAtRandomLeavesEveryFileWhole) {
  const std::string writer = std::string(VELLUMARK_BIN_DIR) + "/vellumark-settings-soak-writer";
  Folders folders;
  const KnownStates known = SeedAndRecord(folders);
  ASSERT_EQ(known.user.even.size(), 4 + settings::kDefaultSettings.size() +
                                        settings::kExitSettings.size());  // with the sections
  ASSERT_EQ(known.recent.size(), 3u);
  const std::size_t perRound = test::SoakWrites(folders.files, true).size();
  auto command = [&](std::size_t first, std::size_t count) {
    return std::vector<std::string>{writer, folders.user, folders.shared, std::to_string(first),
                                    std::to_string(count)};
  };

  // One whole round, start included, sets the pace; each run begins at a random write and is
  // killed within its first few, so kills fall on every write however slow the disk is.
  const auto calibrationStart = Clock::now();
  ASSERT_EQ(test::WaitForExit(Spawn(command(0, perRound), {}), 30s, 2ms), std::optional<int>(0));
  const auto round = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() -
                                                                           calibrationStart);
  const auto window = round / 4;

  std::mt19937 random(20261213);
  std::uniform_int_distribution<long> delay(0, window.count());
  std::uniform_int_distribution<std::size_t> start(0, 2 * perRound - 1);
  const auto end = Clock::now() + 15s;
  int kills = 0, leftTemporaries = 0;
  for (; kills < 600 && Clock::now() < end; ++kills) {
    const pid_t pid = Spawn(command(start(random), 0), {});
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    KillAndReap(pid);

    const std::string user = ContentOf(folders.userFile());
    const std::string shared = ContentOf(folders.sharedFile());
    const std::string recent = ContentOf(folders.recentFile());
    ASSERT_TRUE(known.user.holds(user)) << "kill " << kills << ", per-user file:\n" << user;
    ASSERT_TRUE(known.shared.holds(shared)) << "kill " << kills << ", shared file:\n" << shared;
    ASSERT_TRUE(known.recent.contains(recent)) << "kill " << kills << ", recent-files list";
    const std::size_t temporaries = TemporaryCount(folders);
    if (temporaries > 0) ++leftTemporaries;
    // Each start clears what earlier kills left, and one write at a time has a temporary file.
    ASSERT_LE(temporaries, 1u) << "kill " << kills;
  }
  std::printf("%d kills in %lld us windows, %d left a temporary file\n", kills,
              static_cast<long long>(window.count()), leftTemporaries);
  EXPECT_GE(kills, 50) << "too few kills to say much";

  // A writer that runs to its end leaves no temporary file, whatever the kills left.
  ASSERT_EQ(test::WaitForExit(Spawn(command(0, perRound), {}), 30s, 2ms), std::optional<int>(0));
  EXPECT_EQ(TemporaryCount(folders), 0u);
  EXPECT_EQ(ContentOf(folders.userFile()), [&] {
    std::string all;
    for (const std::string& line : known.user.odd) all += line;
    return all;
  }());
}

// ---- The desktop program: states checked by their form. ----

// Why `now` is not a whole version of a settings file that held `before`; empty when it is.
// Writes only change values or add keys, so a whole file has all of `before`'s keys and every
// one of its lines is complete.
std::string WhyNotWhole(const std::string& now, const std::string& before) {
  if (now == "<missing>") return "the file is gone";
  if (!now.empty() && !now.ends_with("\r\n")) return "the last line is cut";
  auto keys = [](const std::string& text) {
    std::set<std::string> found;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      start = end + 2;
      if (line.starts_with("[") && line.ends_with("]")) {
        section = line;
      } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
        found.insert(section + line.substr(0, equals));
      } else {
        found.insert("<broken line> " + line);
      }
    }
    return found;
  };
  const std::set<std::string> had = keys(before);
  const std::set<std::string> has = keys(now);
  for (const std::string& key : has) {
    if (key.starts_with("<broken line>")) return key;
  }
  for (const std::string& key : had) {
    if (!has.contains(key)) return "lost " + key;
  }
  return {};
}

std::vector<std::string> ProgramEnvironment(const Folders& folders) {
  return {"QT_QPA_PLATFORM=offscreen", "VELLUMARK_USER_DIR=" + folders.user,
          "VELLUMARK_SHARED_DIR=" + folders.shared,
          "VELLUMARK_INSTANCE_NAME=vellumark-soak-" + folders.root.path()};
}

// The program has written its start-up settings once the per-user file carries the current
// version again and has stayed unchanged for a moment.
bool WaitUntilStarted(const Folders& folders, pid_t pid) {
  const auto end = Clock::now() + 60s;
  std::string last;
  int steady = 0;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    const std::string now = ContentOf(folders.userFile());
    steady = now == last ? steady + 1 : 0;
    last = now;
    const bool current = profile::ReadStringFromText(now, "INI_INF", "Version") == "2.08";
    if (current && steady >= 10) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A settings change between runs: an old version, so the start writes all defaults again, and a
// margin the shut-down puts back to the standard one.
void ChangeSettings(const Folders& folders, int run) {
  profile::WriteString(folders.userFile(), "INI_INF", "Version", "2.07");
  profile::WriteString(folders.userFile(), "Active", "Top Margin", std::to_string(2000 + run));
  profile::WriteString(folders.userFile(), "Active", "Printer", "Queue " + std::to_string(run));
}

TEST(SettingsSoak, TheProgramKilledWhileItWritesLeavesWholeSettingsFiles) {
  const std::string program = std::string(VELLUMARK_BIN_DIR) + "/vellumark";
  Folders folders;
  const std::vector<std::string> environment = ProgramEnvironment(folders);

  // One undisturbed run sets the windows: from the start until its writes are done, and from
  // the termination signal until the shut-down writes are done.
  auto started = Clock::now();
  pid_t pid = Spawn({program}, environment);
  ASSERT_TRUE(WaitUntilStarted(folders, pid)) << "the program did not start";
  const auto startWindow = Clock::now() - started;
  started = Clock::now();
  kill(pid, SIGTERM);
  ASSERT_EQ(test::WaitForExit(pid, 30s, 2ms), std::optional<int>(0));
  const auto stopWindow = Clock::now() - started;
  ASSERT_EQ(profile::ReadString(folders.userFile(), "Active", "Top Margin"), "1296");

  std::mt19937 random(1213);
  auto randomDelay = [&random](Clock::duration window) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(window).count();
    return std::chrono::microseconds(std::uniform_int_distribution<long>(0, us)(random));
  };
  const auto end = Clock::now() + 20s;
  int runs = 0, startKills = 0, stopKills = 0, midWrite = 0;
  for (; Clock::now() < end; ++runs) {
    ChangeSettings(folders, runs);
    const std::string userBefore = ContentOf(folders.userFile());
    const std::string sharedBefore = ContentOf(folders.sharedFile());
    pid = Spawn({program}, environment);
    if (runs % 3 != 2) {
      // Killed somewhere in its start, most often while it writes the defaults.
      std::this_thread::sleep_for(randomDelay(startWindow));
      KillAndReap(pid);
      ++startKills;
    } else {
      ASSERT_TRUE(WaitUntilStarted(folders, pid)) << "run " << runs;
      // The start cleared the temporary files earlier kills left; the running program's own
      // write may have one.
      for (const std::string& folder : {folders.user, folders.shared}) {
        for (const std::string& name : Temporaries(folder)) {
          EXPECT_TRUE(name.starts_with(".vmtmp-" + std::to_string(pid) + "-"))
              << "left from before: " << name;
        }
      }
      kill(pid, SIGTERM);
      std::this_thread::sleep_for(randomDelay(stopWindow));
      KillAndReap(pid);
      ++stopKills;
    }
    if (TemporaryCount(folders) > 0) ++midWrite;  // the kill fell inside a write
    const std::string why = WhyNotWhole(ContentOf(folders.userFile()), userBefore);
    ASSERT_EQ(why, "") << "run " << runs << ", per-user file:\n" << ContentOf(folders.userFile());
    if (sharedBefore != "<missing>") {
      ASSERT_EQ(WhyNotWhole(ContentOf(folders.sharedFile()), sharedBefore), "") << "run " << runs;
    }
  }
  std::printf("%d runs: %d killed while starting, %d while shutting down, %d inside a write\n",
              runs, startKills, stopKills, midWrite);

  // A last undisturbed run leaves the settings of a normal exit and no temporary file.
  ChangeSettings(folders, runs);
  pid = Spawn({program}, environment);
  ASSERT_TRUE(WaitUntilStarted(folders, pid));
  kill(pid, SIGTERM);
  ASSERT_EQ(test::WaitForExit(pid, 30s, 2ms), std::optional<int>(0));
  EXPECT_EQ(TemporaryCount(folders), 0u);
  EXPECT_EQ(profile::ReadString(folders.userFile(), "Active", "Top Margin"), "1296");
  EXPECT_EQ(profile::ReadString(folders.userFile(), "Active", "Printer"), "ZAR 6410");
}

}  // namespace
}  // namespace vm
