// The program on a real X display (a private Xvfb): the window the user gets, and what closing it
// leaves in the settings.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "platform/profile_file.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Output of a shell command, nullopt when it failed.
std::optional<std::string> Capture(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

pid_t Spawn(const std::function<void()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    child();
    _exit(127);
  }
  return pid;
}

void Reap(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A private X server on the first free display number from 90 on.
struct VirtualDisplay {
  pid_t pid = -1;
  std::string name;

  VirtualDisplay() {
    for (int number = 90; number < 120 && pid < 0; ++number) {
      if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
      name = ":" + std::to_string(number);
      const pid_t server = Spawn([&] {
        // No reset when the last client leaves: the probes below come and go, and a client
        // connecting during a reset is turned away.
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      });
      const auto end = Clock::now() + 10s;
      while (Clock::now() < end) {
        if (Capture("xwininfo -display " + name + " -root")) {
          pid = server;
          break;
        }
        if (waitpid(server, nullptr, WNOHANG) == server) break;  // the number was taken
        std::this_thread::sleep_for(50ms);
      }
      if (pid < 0 && waitpid(server, nullptr, WNOHANG) == 0) Reap(server, 0s);
    }
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      Reap(pid, 10s);
    }
  }
};

// The desktop program on `display`, with its settings in `user` and `shared`.
pid_t StartProgram(const VirtualDisplay& display, const std::string& user,
                   const std::string& shared, const std::string& instance) {
  return Spawn([&] {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The X keyboard library hands strndup buffers shorter than the length it passes; the
    // sanitizer's strndup check stops the program there before it reaches our code.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer != nullptr ? sanitizer : "") +
                                (sanitizer != nullptr && *sanitizer != 0 ? ":" : "") +
                                "intercept_strndup=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    setenv("DISPLAY", display.name.c_str(), 1);
    setenv("VELLUMARK_USER_DIR", user.c_str(), 1);
    setenv("VELLUMARK_SHARED_DIR", shared.c_str(), 1);
    setenv("VELLUMARK_INSTANCE_NAME", instance.c_str(), 1);
    const std::string binary = std::string(VELLUMARK_BIN_DIR) + "/vellumark";
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
  });
}

// Output of `command` once it succeeds, tried for up to `limit`.
std::optional<std::string> WaitFor(const std::string& command, std::chrono::seconds limit) {
  std::optional<std::string> out;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end && !(out = Capture(command))) std::this_thread::sleep_for(100ms);
  return out;
}

TEST(XWindow, OpensTitledAndAtLeastTheSmallestSizeAndStoresItsGeometry) {
  VirtualDisplay display;
  ASSERT_GT(display.pid, 0) << "Xvfb did not start (scripts/test.sh installs xvfb and x11-utils)";

  vm::test::TempDir root;
  const std::string user = root.file("user");
  const std::string shared = root.file("shared");
  vm::test::MakeFolder(shared);
  const pid_t program = StartProgram(display, user, shared, "vellumark-x-" + root.path());

  const std::optional<std::string> info =
      WaitFor("xwininfo -display " + display.name + " -name 'Vellumark - No File'", 60s);
  ASSERT_TRUE(info) << "no window titled \"Vellumark - No File\" appeared";
  std::smatch width, height;
  ASSERT_TRUE(std::regex_search(*info, width, std::regex("Width: (\\d+)")));
  ASSERT_TRUE(std::regex_search(*info, height, std::regex("Height: (\\d+)")));
  EXPECT_GE(std::stoi(width[1]), 1005);
  EXPECT_GE(std::stoi(height[1]), 494);

  kill(program, SIGTERM);  // closes the window as its close box does
  Reap(program, 30s);
  const std::string file = user + "/Vellumarkf.ini";
  EXPECT_EQ(vm::profile::ReadString(file, "Active", "L_Used_W"), "1005");
  EXPECT_EQ(vm::profile::ReadString(file, "Active", "L_Used_H"), "494");
  EXPECT_EQ(vm::profile::ReadString(file, "Active", "T_Used_W"), "298");
}

TEST(XWindow, UnderAWindowManagerTheMainWindowIsAnOrdinaryWindowThatEscapeDoesNotClose) {
  VirtualDisplay display;
  ASSERT_GT(display.pid, 0) << "Xvfb did not start (scripts/test.sh installs xvfb and x11-utils)";
  const pid_t manager = Spawn([&] {
    setenv("DISPLAY", display.name.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
  });
  ASSERT_TRUE(WaitFor("xprop -display " + display.name + " -root _NET_SUPPORTING_WM_CHECK"
                      " | grep -q 'window id'", 20s))
      << "openbox did not start (scripts/test.sh installs it)";

  vm::test::TempDir root;
  vm::test::MakeFolder(root.file("shared"));
  const pid_t program =
      StartProgram(display, root.file("user"), root.file("shared"), "vellumark-x-" + root.path());
  const std::string x = "DISPLAY=" + display.name + " ";
  std::optional<std::string> found =
      WaitFor(x + "xdotool search --onlyvisible --name '^Vellumark - No File$'", 60s);
  ASSERT_TRUE(found) << "no window titled \"Vellumark - No File\" appeared";
  const std::string window = found->substr(0, found->find('\n'));

  // What the window manager is told: a normal window of its own, never a modal dialog.
  const std::optional<std::string> properties =
      Capture(x + "xprop -id " + window + " _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_STATE");
  ASSERT_TRUE(properties);
  EXPECT_NE(properties->find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << *properties;
  EXPECT_EQ(properties->find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << *properties;
  EXPECT_NE(properties->find("WM_TRANSIENT_FOR:  not found"), std::string::npos) << *properties;
  EXPECT_EQ(properties->find("_NET_WM_STATE_MODAL"), std::string::npos) << *properties;
  // It asks for a minimise box and no maximise box (the window manager may still offer more).
  const std::optional<std::string> motif = Capture(x + "xprop -id " + window + " _MOTIF_WM_HINTS");
  std::smatch hints;
  ASSERT_TRUE(motif && std::regex_search(*motif, hints, std::regex("= (\\w+), (\\w+), (\\w+)")))
      << motif.value_or("no hints");
  const unsigned long functions = std::stoul(hints[2], nullptr, 16);
  const unsigned long decorations = std::stoul(hints[3], nullptr, 16);
  constexpr unsigned long kMinimise = 0x08, kMaximise = 0x10;  // the functions' bits
  constexpr unsigned long kMinimiseBox = 0x20, kMaximiseBox = 0x40;  // the decorations' bits
  EXPECT_EQ(functions & (kMinimise | kMaximise), kMinimise) << *motif;
  EXPECT_EQ(decorations & (kMinimiseBox | kMaximiseBox), kMinimiseBox) << *motif;

  ASSERT_TRUE(Capture(x + "xdotool windowactivate --sync " + window));
  ASSERT_TRUE(Capture(x + "xdotool key --clearmodifiers Escape"));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "Escape ended the program";
  EXPECT_TRUE(Capture(x + "xdotool search --onlyvisible --name '^Vellumark - No File$'"));

  kill(program, SIGTERM);
  Reap(program, 30s);
  kill(manager, SIGTERM);
  Reap(manager, 10s);
}

}  // namespace
