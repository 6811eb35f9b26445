// Runs a program the way the tests need: stdin from /dev/null, stdout and stderr captured
// together, and killed when it runs too long, so a hanging tool fails its test instead of the run.
#pragma once

#include <chrono>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {

struct ChildOptions {
  // The child's whole environment as NAME=value; empty passes the test's own on.
  std::vector<std::string> environment;
  std::chrono::seconds timeout{0};  // 0: wait as long as it takes
  std::size_t maxOutput = 1 << 20;  // bytes kept of the output; the rest is dropped
};

struct ChildRun {
  bool started = false;
  bool exited = false;  // by itself, with exitStatus
  int exitStatus = -1;
  bool timedOut = false;  // killed after the timeout
  std::string output;     // what it wrote, then why it did not start or end by itself
};

// arguments[0] is the program, looked up on PATH when it holds no slash.
ChildRun RunChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// For a child started by the test itself: its exit status (128 + the signal for one ended by a
// signal), or nothing when it has not ended within `limit`. Looks every `poll`.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit,
                               std::chrono::milliseconds poll = std::chrono::milliseconds(20));

}  // namespace vm::test
