#include "image/decoder_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "image/decoder_reply.h"

extern char** environ;

namespace vm::image {

namespace {

constexpr const char* kDecoderName = "vellumark-decoder";
// The reply is a small fixed record; more than this is a broken helper and is not kept.
constexpr std::size_t kMostReplyBytes = 4 * kDecoderReplyBytes;
// How often the caller hears from us while the helper works.
constexpr std::chrono::milliseconds kWaitingTick{100};
// Without a process descriptor to wait on, how often the helper's end is looked for.
constexpr std::chrono::milliseconds kReapTick{5};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The started helper is killed and reaped unless it was reaped already.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }
  // True once the helper has ended; `status` then holds how.
  bool reaped(int& status) {
    pid_t got;
    do {
      got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid_ || (got < 0 && errno == ECHILD)) {
      pid_ = 0;
      return true;
    }
    return false;
  }
  void kill() { ::kill(pid_, SIGKILL); }

 private:
  pid_t pid_;
};

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  const std::string path(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A copy of `fd` at 10 or above, so the helper's own numbers can be set from it in any order.
int HighCopy(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 10); }

// Reads what is waiting on the pipe; false once it reached its end or failed.
bool ReadReply(int fd, std::vector<std::uint8_t>& reply) {
  std::uint8_t chunk[256];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
    const std::size_t room = reply.size() > kMostReplyBytes ? 0 : kMostReplyBytes + 1 - reply.size();
    const std::size_t keep = std::min(static_cast<std::size_t>(got), room);
    reply.insert(reply.end(), chunk, chunk + keep);
  }
}

// The program's environment, with the C library told to back large allocations with huge
// pages: the helper is a fresh process whose picture-sized buffers would otherwise each take
// tens of thousands of page faults, about a tenth of a decode.
std::vector<std::string> HelperEnvironment() {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
  std::vector<std::string> environment;
  std::string tunables = std::string(kTunables);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with(kTunables)) {
      tunables.append(text.substr(kTunables.size())).append(":");
    } else {
      environment.emplace_back(text);
    }
  }
  environment.push_back(tunables.append(kHugePages));
  return environment;
}

pid_t Spawn(const DecoderLaunch& launch, int replyWrite, int& error) {
  Descriptor picture(HighCopy(launch.pictureFd));
  Descriptor pixels(HighCopy(launch.pixelFd));
  Descriptor reply(HighCopy(replyWrite));
  if (picture.get() < 0 || pixels.get() < 0 || reply.get() < 0) {
    error = errno;
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, picture.get(), kDecoderPictureFd);
  ::posix_spawn_file_actions_adddup2(&actions, pixels.get(), kDecoderPixelFd);
  ::posix_spawn_file_actions_adddup2(&actions, reply.get(), kDecoderReplyFd);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, kDecoderReplyFd + 1);
  // The helper starts with every signal at its default and none blocked, whatever the
  // program set for itself (an ignored SIGPIPE, a blocked SIGCHLD).
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.program.c_str()));
  for (const std::string& argument : launch.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  error = ::posix_spawn(&pid, launch.program.c_str(), &actions, &attributes, argv.data(),
                        envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : -1;
}

}  // namespace

std::string FindDecoderProgram() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  const std::string beside = folder + "/" + kDecoderName;
  const std::string installed = folder + "/../libexec/vellumark/" + kDecoderName;
  if (IsExecutableFile(beside)) return beside;
  if (IsExecutableFile(installed)) return installed;
  return beside;
}

DecoderRun RunDecoder(const DecoderLaunch& launch) {
  DecoderRun run;
  if (launch.program.empty() || !IsExecutableFile(launch.program)) {
    run.end = DecoderEnd::kMissing;
    return run;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  Descriptor replyRead(pipeFds[0]);
  Descriptor replyWrite(pipeFds[1]);
  int error = 0;
  const pid_t pid = Spawn(launch, replyWrite.get(), error);
  // Our copy of the write end goes at once: the pipe's end then tells that the helper closed it.
  replyWrite.reset();
  if (pid < 0) {
    run.end = error == ENOENT || error == EACCES ? DecoderEnd::kMissing : DecoderEnd::kNotStarted;
    return run;
  }
  Child child(pid);
  Descriptor processFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  ::fcntl(replyRead.get(), F_SETFL, O_NONBLOCK);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + launch.timeLimit;
  Clock::time_point nextTick = Clock::now() + kWaitingTick;
  bool pipeOpen = true;
  int status = 0;
  while (!child.reaped(status)) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      child.kill();
      while (!child.reaped(status)) {
        ::poll(nullptr, 0, 1);
      }
      run.end = DecoderEnd::kTimedOut;
      return run;
    }
    if (now >= nextTick) {
      if (launch.whileWaiting) launch.whileWaiting();
      nextTick = Clock::now() + kWaitingTick;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (pipeOpen) fds[count++] = {replyRead.get(), POLLIN, 0};
    if (processFd.get() >= 0) fds[count++] = {processFd.get(), POLLIN, 0};
    auto wait = std::min(deadline, nextTick) - Clock::now();
    if (processFd.get() < 0) wait = std::min<Clock::duration>(wait, kReapTick);
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    if (::poll(fds, count, static_cast<int>(std::max<long long>(waitMs, 0))) > 0 && pipeOpen &&
        fds[0].revents != 0) {
      pipeOpen = ReadReply(replyRead.get(), run.reply);
    }
  }
  // The helper has ended; what it wrote before is still in the pipe.
  if (pipeOpen) ReadReply(replyRead.get(), run.reply);
  if (WIFSIGNALED(status)) {
    run.end = DecoderEnd::kSignalled;
    run.signal = WTERMSIG(status);
  } else {
    run.end = DecoderEnd::kExited;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

}  // namespace vm::image
