/*
 * Test helpers around a private CUPS server and a fake socket printer. CupsServer::start writes
 * cups-files.conf and cupsd.conf into a fresh temporary folder, forks cupsd in the foreground on a
 * free loopback port and polls until it answers an IPP request; only then does ScopedCupsServer
 * point the CUPS client library at it. stop ends that cupsd and deletes the folder. The queue
 * helpers run lpadmin, cupsdisable and cupsreject with "-h" set to that server. ByteListener is a
 * loopback socket that a queue's device URI can name: a background thread accepts connections and
 * stores each one's bytes under a mutex, and callers block on a condition variable until enough
 * bytes or closed connections have arrived.
 */
#include "support/cups_harness.h"

#include "support/child_process.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace vm::test {
namespace {

using Clock = std::chrono::steady_clock;

// start gives up after this long without an answer; stop sends SIGKILL after kServerStopTimeout.
constexpr auto kServerStartTimeout = std::chrono::seconds(15);
constexpr auto kServerStopTimeout = std::chrono::seconds(10);

// The driver source CUPS installs (package cups-common) and the file name its generic
// PostScript printer gets from ppdc (its PCFileName).
constexpr const char* kSampleDrivers = "/usr/share/cups/drv/sample.drv";
constexpr const char* kGenericPostScriptPpd = "generic.ppd";

// Port 0 asks the kernel to pick a free port when bound.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// 0 on failure, which callers read as "no port".
int BoundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

// Looks in PATH and in the sbin folders, which a test runner's PATH often leaves out.
std::string FindProgram(const std::string& name) {
  // The fixed folders are appended after PATH, so a copy found on PATH wins; repeated folders only
  // cost an extra access check.
  std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/sbin:/usr/local/bin";
  std::istringstream list(folders);
  std::string folder;
  while (std::getline(list, folder, ':')) {
    // An empty entry is skipped rather than taken as the current folder.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string MissingProgramMessage(const std::string& name) {
  return name +
         " is not installed: the CUPS tests need the Debian package \"cups\" (scripts/test.sh "
         "installs it).";
}

// The last part of a log, enough to see why the server refused to start.
std::string Tail(const std::string& text, size_t bytes = 4000) {
  // A 10000-byte log becomes "..." followed by its last 4000 bytes.
  return text.size() <= bytes ? text : "..." + text.substr(text.size() - bytes);
}

struct Account {
  std::string user, group;
  uid_t uid = 0;
  gid_t gid = 0;
};

// cupsd running as root drops to this account for backends; it must not be root.
std::optional<Account> UnprivilegedAccount() {
  // Tried in order; the first pair where both names exist and neither id is 0 is used.
  const std::pair<const char*, const char*> choices[] = {
      {"lp", "lp"}, {"nobody", "nogroup"}, {"nobody", "nobody"}};
  for (const auto& [user, group] : choices) {
    const passwd* pw = getpwnam(user);
    const struct group* gr = getgrnam(group);
    if (pw != nullptr && gr != nullptr && pw->pw_uid != 0 && gr->gr_gid != 0) {
      return Account{user, group, pw->pw_uid, gr->gr_gid};
    }
  }
  return std::nullopt;
}

// Runs a program with stdout and stderr captured together; -1 for one that did not end by itself.
struct ToolRun {
  int exitCode = -1;
  std::string output;
};
ToolRun RunProgram(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{path};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildRun child = RunChild(command);
  // Exit code -1 covers a program that could not start, was killed or ended by a signal.
  return {child.exited ? child.exitStatus : -1, std::move(child.output)};
}

// True once the server answers an IPP request on the port.
bool ServerAnswers(int port) {
  // One blocking connection attempt with a 500 ms limit, so a port nobody listens on fails
  // quickly.
  http_t* http =
      httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 500, nullptr);
  if (http == nullptr) return false;
  httpSetTimeout(http, 1.0, nullptr, nullptr);  // seconds; something else may hold the port
  ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
  // Any reply counts, whatever its IPP status: the question is only whether a server speaks IPP on
  // the port.
  const bool answered = response != nullptr;
  ippDelete(response);
  httpClose(http);
  return answered;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int FreeLoopbackPort() {
  // The socket is closed right after the port is read, so the number is only a hint; another
  // process may take it before cupsd binds it, which is why the CupsServer constructor retries.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address = Loopback(0);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port = BoundPort(fd);
  close(fd);
  return port;
}

// The wake pipe lets the destructor interrupt the poll in run(); on any failure here no thread
// starts and port_ keeps its initial value.
ByteListener::ByteListener() {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) return;
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  if (listenFd_ < 0 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 8) != 0) {
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
    return;
  }
  port_ = BoundPort(listenFd_);
  // Started last, so run() sees listenFd_, wakeRead_ and port_ already set.
  thread_ = std::thread([this] { run(); });
}

// One byte on the wake pipe makes run() leave its loop; the join comes before the descriptors are
// closed so the thread never polls a closed descriptor.
ByteListener::~ByteListener() {
  if (thread_.joinable()) {
    const char stop = 'x';
    while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : {listenFd_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) close(fd);
  }
}

std::string ByteListener::socketUri() const {
  return "socket://127.0.0.1:" + std::to_string(port_);
}

// clients belongs to this thread alone; connections_ gets one slot per accepted connection, in
// accept order, and is shared under mutex_.
void ByteListener::run() {
  struct Client {
    int fd;
    size_t index;  // into connections_
  };
  std::vector<Client> clients;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    // Rebuilt on each pass because clients changes; entry i from 2 on belongs to clients[i - 2].
    std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Client& client : clients) watched.push_back({client.fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The wake pipe is checked first, so a stop request wins over pending data.
    if (watched[0].revents != 0) break;
    if (watched[1].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        std::lock_guard lock(mutex_);
        connections_.emplace_back();
        // The slot index is stored so bytes still land in the right slot after erase_if drops
        // earlier clients.
        clients.push_back({fd, connections_.size() - 1});
      }
    }
    for (size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      Client& client = clients[i - 2];
      const ssize_t got = recv(client.fd, buffer.data(), buffer.size(), 0);
      // Skips only this client; the next poll reports it again.
      if (got < 0 && errno == EINTR) continue;
      std::lock_guard lock(mutex_);
      if (got > 0) {
        std::vector<std::uint8_t>& bytes = connections_[client.index];
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
        totalBytes_ += static_cast<size_t>(got);
      } else {
        // The sender is done (or gone): close our side as a printer does after a job.
        close(client.fd);
        // Marked with -1 and removed after the loop, so the clients[i - 2] mapping holds for the
        // rest of this pass.
        client.fd = -1;
        ++closedConnections_;
      }
      // Wakes every waiter after each change, under the same lock that guards the counters.
      changed_.notify_all();
    }
    std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
  }
  for (const Client& client : clients) close(client.fd);
}

bool ByteListener::waitForBytes(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so a count already reached returns true at once.
  // Counts are totals since construction or clear(): waitForBytes(100) is true once all
  // connections together hold at least 100 bytes.
  return changed_.wait_for(lock, timeout, [&] { return totalBytes_ >= count; });
}

bool ByteListener::waitForClosedConnections(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return closedConnections_ >= count; });
}

std::vector<std::vector<std::uint8_t>> ByteListener::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

size_t ByteListener::totalBytes() const {
  std::lock_guard lock(mutex_);
  return totalBytes_;
}

// Resets what waitForBytes and waitForClosedConnections measure, so later waits count only new
// traffic.
void ByteListener::clear() {
  std::lock_guard lock(mutex_);
  connections_.clear();
  totalBytes_ = 0;
  closedConnections_ = 0;
}

// ---------------------------------------------------------------------------------------------

ScopedCupsServer::ScopedCupsServer(const std::string& address) {
  // The earlier value, if any, is kept for the destructor; cupsSetServer(nullptr) makes the client
  // library take its server from CUPS_SERVER again.
  if (const char* old = std::getenv("CUPS_SERVER")) saved_ = old;
  setenv("CUPS_SERVER", address.c_str(), 1);
  cupsSetServer(nullptr);
}

// Puts back the earlier value, or removes the variable if there was none, and lets the library
// re-read it.
ScopedCupsServer::~ScopedCupsServer() {
  if (saved_) {
    setenv("CUPS_SERVER", saved_->c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
}

// ---------------------------------------------------------------------------------------------

CupsServer::CupsServer() {
  // The port is free when picked, but another process may take it before cupsd binds it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A failed attempt is cleaned up by stop() before the next one; after three failures failure_
    // holds the last attempt's reason.
    if (start()) return;
    stop();
  }
}

CupsServer::~CupsServer() {
  // The client setting is restored before the server goes away.
  client_.reset();
  stop();
}

std::string CupsServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

bool CupsServer::start() {
  // Cleared so a reason from an earlier attempt does not linger after this one.
  failure_.clear();
  const std::string cupsd = FindProgram("cupsd");
  if (cupsd.empty()) {
    failure_ = MissingProgramMessage("cupsd");
    return false;
  }
  // Each attempt gets a new folder; the previous one was deleted by stop().
  dir_ = std::make_unique<TempDir>();
  const std::string& root = dir_->path();
  // Backends run as the unprivileged account and read spooled files below this folder.
  chmod(root.c_str(), 0755);
  for (const char* folder : {"etc", "spool", "spool/tmp", "cache", "state", "log"}) {
    MakeFolder(dir_->file(folder));
  }

  std::ostringstream files;
  files << "ServerRoot " << root << "/etc\n"
        << "RequestRoot " << root << "/spool\n"
        << "TempDir " << root << "/spool/tmp\n"
        << "CacheDir " << root << "/cache\n"
        << "StateDir " << root << "/state\n"
        << "ErrorLog " << root << "/log/error_log\n"
        << "AccessLog " << root << "/log/access_log\n"
        << "PageLog " << root << "/log/page_log\n"
        << "FileDevice No\n";
  // Only when the test runs as root does cupsd need a non-root account and group-owned folders;
  // otherwise it runs as the test user.
  if (geteuid() == 0) {
    const std::optional<Account> account = UnprivilegedAccount();
    if (!account) {
      failure_ = "no unprivileged user and group (lp/lp, nobody/nogroup) for cupsd to run as";
      return false;
    }
    files << "User " << account->user << "\nGroup " << account->group << "\n"
          << "SystemGroup root\n";
    // cupsd repairs the modes of its own folders but wants them owned by its group already.
    for (const char* folder : {"etc", "spool", "spool/tmp", "cache", "state", "log"}) {
      if (chown(dir_->file(folder).c_str(), 0, account->gid) != 0) {
        failure_ = "cannot hand " + dir_->file(folder) + " to group " + account->group;
        return false;
      }
    }
  }
  WriteWholeFile(dir_->file("etc/cups-files.conf"), files.str());

  // Picked after writing cups-files.conf; the same port_ goes into Listen below and is what
  // ServerAnswers and address() use.
  port_ = FreeLoopbackPort();
  if (port_ == 0) {
    failure_ = "no free loopback port for cupsd";
    return false;
  }
  std::ostringstream conf;
  // Browsing, sharing and the web interface are off, and every location and operation is open
  // without authentication, so lpadmin and the other tools work unprivileged. ErrorPolicy
  // abort-job makes a failing backend abort the job rather than stop the queue.
  conf << "LogLevel info\n"
       << "Listen 127.0.0.1:" << port_ << "\n"
       << "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\nWebInterface No\n"
       << "ServerAlias *\nDefaultAuthType None\nErrorPolicy abort-job\n"
       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
       << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
       << "<Policy default>\n"
       << "  JobPrivateAccess all\n  JobPrivateValues none\n"
       << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
       << "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
       << "</Policy>\nDefaultPolicy default\n";
  WriteWholeFile(dir_->file("etc/cupsd.conf"), conf.str());

  const std::string confPath = dir_->file("etc/cupsd.conf");
  const std::string filesPath = dir_->file("etc/cups-files.conf");
  const std::string outputPath = dir_->file("log/cupsd.out");
  // -f keeps cupsd in the foreground, so pid_ is cupsd itself and waitpid and kill reach it; -c
  // and -s point it at the two generated files.
  const char* argv[] = {cupsd.c_str(),     "-f",   "-c", confPath.c_str(), "-s",
                        filesPath.c_str(), nullptr};
  // Close-on-exec on the originals; the dup2 copies in the child are not, so cupsd keeps only
  // descriptors 0, 1 and 2 from these.
  const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (output < 0 || input < 0) {
    failure_ = "cannot open " + outputPath + " or /dev/null";
    for (int fd : {output, input}) {
      if (fd >= 0) close(fd);
    }
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls here. A crashed or killed test takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    execv(argv[0], const_cast<char**>(argv));
    _exit(127);
  }
  // errno is saved before the close calls below can change it.
  const int forkError = errno;
  close(output);
  close(input);
  if (pid < 0) {
    failure_ = "cannot start " + cupsd + ": " + std::strerror(forkError);
    return false;
  }
  pid_ = pid;

  // Each pass: has cupsd exited, has it logged a bind failure, does it answer; then the deadline,
  // then a 50 ms pause.
  const auto deadline = Clock::now() + kServerStartTimeout;
  for (;;) {
    int status = 0;
    // A reaped cupsd has died during start-up; pid_ is reset so stop() does not signal a reused
    // pid.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ =
          "cupsd exited at start-up:\n" + Tail(ReadWholeFile(outputPath)) + "\n" + Tail(errorLog());
      return false;
    }
    // cupsd keeps running when it cannot bind its port; do not wait for it.
    const std::string log = errorLog();
    if (log.find("Unable to open listen socket") != std::string::npos) {
      failure_ = "cupsd could not listen on " + address() + ":\n" + Tail(log);
      return false;
    }
    if (ServerAnswers(port_)) break;
    if (Clock::now() > deadline) {
      failure_ = "cupsd did not answer on " + address() + " in time:\n" + Tail(errorLog());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The client library is pointed here only once the server answers.
  client_ = std::make_unique<ScopedCupsServer>(address());
  return true;
}

void CupsServer::stop() {
  // The cached PPD path lies inside dir_, which is deleted below.
  postScriptPpd_.clear();
  if (pid_ > 0) {
    // SIGTERM first, polled every 20 ms for up to kServerStopTimeout, then SIGKILL with a blocking
    // wait so no zombie is left.
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + kServerStopTimeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }
  dir_.reset();
}

::testing::AssertionResult CupsServer::runTool(const char* tool,
                                               std::vector<std::string> arguments) {
  if (!running()) return ::testing::AssertionFailure() << "cupsd is not running: " << failure_;
  const std::string path = FindProgram(tool);
  if (path.empty()) return ::testing::AssertionFailure() << MissingProgramMessage(tool);
  // "-h address" goes first so each tool talks to this server, whatever the environment names.
  arguments.insert(arguments.begin(), {"-h", address()});
  const ToolRun run = RunProgram(path, arguments);
  if (run.exitCode != 0) {
    std::string command = tool;
    for (const std::string& argument : arguments) command += " " + argument;
    return ::testing::AssertionFailure()
           << command << " failed (" << run.exitCode << "): " << run.output;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CupsServer::addRawQueue(const std::string& name,
                                                   const std::string& deviceUri) {
  return runTool("lpadmin", {"-p", name, "-v", deviceUri, "-E"});
}

// ppdc writes every printer of sample.drv; only the generic PostScript one is used. Compiled
// here rather than named as drv:///sample.drv/generic.ppd so that the queue does not depend on
// the server's driver lookup (cups-driverd), and so that the test can read the very file.
::testing::AssertionResult CupsServer::compilePostScriptPpd() {
  // Compiled at most once per running server; stop() clears the cache.
  if (!postScriptPpd_.empty()) return ::testing::AssertionSuccess();
  if (!running()) return ::testing::AssertionFailure() << "cupsd is not running: " << failure_;
  const std::string ppdc = FindProgram("ppdc");
  if (ppdc.empty()) {
    return ::testing::AssertionFailure()
           << "ppdc is not installed: the PostScript queue needs the Debian package "
              "\"cups-ppdc\" (the package \"cups\" depends on it).";
  }
  if (access(kSampleDrivers, R_OK) != 0) {
    return ::testing::AssertionFailure() << kSampleDrivers << " is missing (package cups-common)";
  }
  // Inside the server's folder, so it is deleted with it.
  const std::string folder = dir_->file("ppd");
  MakeFolder(folder);
  const ToolRun run = RunProgram(ppdc, {"-d", folder, kSampleDrivers});
  const std::string ppd = folder + "/" + kGenericPostScriptPpd;
  if (run.exitCode != 0 || !FileExists(ppd)) {
    return ::testing::AssertionFailure() << "ppdc -d " << folder << " " << kSampleDrivers
                                         << " gave no " << kGenericPostScriptPpd << " ("
                                         << run.exitCode << "): " << Tail(run.output);
  }
  postScriptPpd_ = ppd;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CupsServer::addPostScriptQueue(const std::string& name,
                                                          const std::string& deviceUri) {
  ::testing::AssertionResult compiled = compilePostScriptPpd();
  if (!compiled) return compiled;
  return runTool("lpadmin", {"-p", name, "-v", deviceUri, "-P", postScriptPpd_, "-E"});
}

::testing::AssertionResult CupsServer::stopQueue(const std::string& name) {
  return runTool("cupsdisable", {name});
}

::testing::AssertionResult CupsServer::rejectJobs(const std::string& name) {
  return runTool("cupsreject", {name});
}

::testing::AssertionResult CupsServer::removeQueue(const std::string& name) {
  return runTool("lpadmin", {"-x", name});
}

// Uses its own connection with a 5 s limit; an unreachable server gives an empty list. The null
// name and 0 ask for active jobs on every queue and of every user.
std::vector<int> CupsServer::activeJobIds() const {
  std::vector<int> ids;
  http_t* http =
      httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return ids;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return ids;
}

// Empty when there is no folder, as before start or after stop.
std::string CupsServer::errorLog() const {
  return dir_ ? ReadWholeFile(dir_->file("log/error_log")) : std::string();
}

}  // namespace vm::test
