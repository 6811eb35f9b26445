/*
 * Starts a program with posix_spawnp, with stdin opened on /dev/null and both stdout and stderr
 * sent into one pipe. It reads that pipe until end of file or the deadline, kills the child if the
 * deadline passed, reaps it and records whether it exited, timed out or was ended by a signal.
 * WaitForExit is for a child the caller started itself: it polls that child with non-blocking
 * waitpid until it ends or the limit passes.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace vm::test {

ChildRun RunChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
  ChildRun run;
  if (arguments.empty()) return run;
  int fds[2];
  // O_CLOEXEC keeps both original pipe ends out of the child; the dup2 copies made on descriptors
  // 1 and 2 are not close-on-exec, so only those reach the program.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    run.output = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Built even when unused: the spawn call passes envp only when options.environment is non-empty
  // and otherwise hands on the test's own environ.
  std::vector<char*> envp;
  for (const std::string& variable : options.environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                   options.environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never return 0 after the child closes its
  // output and the loop would run until the timeout.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    run.output = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return run;
  }
  run.started = true;

  const bool timed = options.timeout.count() > 0;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  char buffer[4096];
  for (;;) {
    int waitMs = -1;
    // The wait is recomputed from one fixed deadline on each pass, so EINTR retries and many small
    // reads cannot stretch the total; with a 5 s timeout and 3.2 s gone, poll waits 1800 ms.
    if (timed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        run.timedOut = true;
        break;
      }
      waitMs = static_cast<int>(left.count());
    }
    pollfd wait{fds[0], POLLIN, 0};
    const int ready = poll(&wait, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      run.timedOut = true;
      break;
    }
    if (ready < 0) break;
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Reading goes on after the cap so a chatty child never blocks on a full pipe; the excess is
    // dropped. With maxOutput 1048576, 1048000 bytes kept and 4096 read, 576 are appended.
    const std::size_t room = options.maxOutput - std::min(options.maxOutput, run.output.size());
    run.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
  }
  close(fds[0]);
  // Without a timeout the child is not killed, and waitpid below blocks until it ends by itself,
  // even if the pipe closed earlier.
  if (run.timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (run.timedOut) {
    run.output += "\n" + arguments[0] + " killed after " +
                  std::to_string(options.timeout.count()) + " s\n";
  } else if (WIFEXITED(status)) {
    run.exited = true;
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.output += "\n" + arguments[0] + " ended by signal " + std::to_string(WTERMSIG(status)) +
                  "\n";
  }
  return run;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit,
                               std::chrono::milliseconds poll) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Mirrors the shell convention: a child ended by SIGKILL (9) gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(poll);
  }
  return std::nullopt;
}

}  // namespace vm::test
