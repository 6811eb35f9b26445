// Starts the real program (offscreen) in throwaway folders and checks what it leaves behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/profile_file.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Folders {
  vm::test::TempDir root;
  std::string user = root.file("user");
  std::string shared = root.file("shared");
  Folders() { vm::test::MakeFolder(shared); }
  std::string userFile() const { return user + "/Vellumarkf.ini"; }
};

// Without a display the window system cannot start, so only a start that ends before it can
// succeed that way.
enum class Display { Offscreen, None };

pid_t StartProgram(const Folders& folders, Display display = Display::Offscreen) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (display == Display::Offscreen) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    }
    setenv("VELLUMARK_USER_DIR", folders.user.c_str(), 1);
    setenv("VELLUMARK_SHARED_DIR", folders.shared.c_str(), 1);
    setenv("VELLUMARK_INSTANCE_NAME", ("vellumark-e2e-" + folders.root.path()).c_str(), 1);
    const std::string program = std::string(VELLUMARK_BIN_DIR) + "/vellumark";
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The main window is up once the program has prepared the per-user settings file.
bool WaitUntilRunning(const Folders& folders, pid_t pid) {
  const auto end = Clock::now() + 60s;
  while (Clock::now() < end) {
    if (vm::test::FileExists(folders.userFile())) {
      std::this_thread::sleep_for(300ms);  // let the window finish its start
      return true;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Every file below `folder` with its content and modification time.
std::map<std::string, std::pair<std::string, long long>> Snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::string, long long>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    stat(entry.path().c_str(), &info);
    files[entry.path().string()] = {vm::test::ReadWholeFile(entry.path().string()),
                                    static_cast<long long>(info.st_mtim.tv_nsec) +
                                        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL};
  }
  return files;
}

// The files once the program has stopped writing its start-up settings: a busy machine can
// stretch the start well past the moment the settings file first appears.
std::map<std::string, std::pair<std::string, long long>> SettledSnapshot(
    const std::string& folder) {
  auto last = Snapshot(folder);
  const auto end = Clock::now() + 30s;
  while (Clock::now() < end) {
    std::this_thread::sleep_for(500ms);
    auto now = Snapshot(folder);
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

TEST(Program, TerminationSignalClosesTheWindowAndRunsTheShutdownWrites) {
  for (int signal : {SIGTERM, SIGINT}) {
    Folders folders;
    const pid_t pid = StartProgram(folders);
    ASSERT_TRUE(WaitUntilRunning(folders, pid)) << "the program did not start";
    vm::profile::WriteString(folders.userFile(), "Active", "Top Margin", "5000");

    kill(pid, signal);
    const std::optional<int> status = vm::test::WaitForExit(pid, 30s);
    if (!status) Stop(pid);
    ASSERT_EQ(status, std::optional<int>(0)) << "signal " << signal;

    const std::string file = folders.userFile();
    EXPECT_EQ(vm::profile::ReadString(file, "Active", "Top Margin"), "1296");
    EXPECT_EQ(vm::profile::ReadString(file, "Active", "Bottom Margin"), "1307");
    EXPECT_EQ(vm::profile::ReadString(file, "Posterise", "on_W"), "0");
    EXPECT_FALSE(vm::profile::ReadString(file, "Active", "L_Used_H").empty());
  }
}

TEST(Program, SecondStartEndsAtOnceWithoutDisplayOrFiles) {
  Folders folders;
  const pid_t first = StartProgram(folders);
  ASSERT_TRUE(WaitUntilRunning(folders, first)) << "the program did not start";
  const auto before = SettledSnapshot(folders.root.path());

  const pid_t second = StartProgram(folders, Display::None);
  const std::optional<int> status = vm::test::WaitForExit(second, 20s);
  if (!status) Stop(second);
  EXPECT_EQ(status, std::optional<int>(0));
  EXPECT_EQ(Snapshot(folders.root.path()), before);

  kill(first, SIGTERM);
  if (!vm::test::WaitForExit(first, 30s)) Stop(first);
}

}  // namespace
