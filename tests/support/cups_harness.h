// A private print server for tests: its own cupsd on a loopback port with its own folders, raw
// queues that print to an in-test TCP listener, and the libcups server switched over to it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace vm::test {

// Accepts connections on 127.0.0.1 (a free port) and keeps every byte each one sends. A
// connection is closed once its peer has finished sending, as a printer would.
class ByteListener {
 public:
  ByteListener();
  ~ByteListener();
  ByteListener(const ByteListener&) = delete;
  ByteListener& operator=(const ByteListener&) = delete;

  bool listening() const { return listenFd_ >= 0; }
  int port() const { return port_; }
  // The device URI of a raw queue printing here.
  std::string socketUri() const;

  // Wait until this many bytes arrived in all, or this many connections were closed by their
  // peers; false on timeout.
  bool waitForBytes(size_t count, std::chrono::milliseconds timeout);
  bool waitForClosedConnections(size_t count, std::chrono::milliseconds timeout);

  // Bytes received, one entry per accepted connection, in the order they were accepted.
  std::vector<std::vector<std::uint8_t>> connections() const;
  size_t totalBytes() const;
  void clear();

 private:
  void run();

  int listenFd_ = -1;
  int port_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> connections_;
  size_t totalBytes_ = 0;
  size_t closedConnections_ = 0;
};

// Points libcups in this thread at another server (CUPS_SERVER) and back at the end. libcups
// keeps the server per thread, so cupsSetServer(nullptr) makes it read the variable again.
class ScopedCupsServer {
 public:
  explicit ScopedCupsServer(const std::string& address);
  ~ScopedCupsServer();
  ScopedCupsServer(const ScopedCupsServer&) = delete;
  ScopedCupsServer& operator=(const ScopedCupsServer&) = delete;

 private:
  std::optional<std::string> saved_;
};

// A 127.0.0.1 TCP port nothing listens on at the moment of asking.
int FreeLoopbackPort();

// A cupsd of our own: no browsing, no sharing, no authentication, nothing from the machine's
// own configuration. Runs from construction to destruction; check running() first. The server
// ends with the thread that made it, so make and destroy it on the same thread.
class CupsServer {
 public:
  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool running() const { return pid_ > 0; }
  // Why the server is not running (missing cupsd, refused configuration, ...).
  const std::string& failure() const { return failure_; }
  int port() const { return port_; }
  std::string address() const;  // "127.0.0.1:PORT"

  // A raw queue (no driver) sending its jobs to deviceUri, enabled and accepting jobs.
  ::testing::AssertionResult addRawQueue(const std::string& name, const std::string& deviceUri);
  // A queue with the generic PostScript printer description that CUPS ships in sample.drv,
  // compiled with ppdc on first use, sending its jobs to deviceUri, enabled and accepting jobs.
  ::testing::AssertionResult addPostScriptQueue(const std::string& name,
                                                const std::string& deviceUri);
  // The description file those queues were made from; empty before the first one.
  const std::string& postScriptPpdPath() const { return postScriptPpd_; }
  // Stops the queue: jobs may still be queued but nothing prints.
  ::testing::AssertionResult stopQueue(const std::string& name);
  // Makes the queue refuse new jobs.
  ::testing::AssertionResult rejectJobs(const std::string& name);
  // Deletes the queue; the server cancels its jobs.
  ::testing::AssertionResult removeQueue(const std::string& name);

  // Ids of the jobs that are not completed, cancelled or aborted, on every queue.
  std::vector<int> activeJobIds() const;
  std::string errorLog() const;

 private:
  bool start();
  void stop();
  ::testing::AssertionResult runTool(const char* tool, std::vector<std::string> arguments);
  ::testing::AssertionResult compilePostScriptPpd();

  std::unique_ptr<TempDir> dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string failure_;
  std::string postScriptPpd_;
  std::unique_ptr<ScopedCupsServer> client_;
};

// A test suite that shares one server and one listener between its tests. The suite names its
// queues in a static `AddQueues(CupsServer&, const std::string& deviceUri, const Check&)`, where
// Check records a failed step; each test then starts with the listener emptied, and fails at
// once when the server or a queue could not be set up.
template <typename Suite>
class SharedCupsServerTest : public ::testing::Test {
 protected:
  using Check = std::function<void(const ::testing::AssertionResult&)>;

  static void SetUpTestSuite() {
    listener_ = std::make_unique<ByteListener>();
    server_ = std::make_unique<CupsServer>();
    if (!server_->running()) return;
    const Check check = [](const ::testing::AssertionResult& step) {
      if (!step) setUpFailure_ += std::string(step.message()) + "\n";
    };
    Suite::AddQueues(*server_, listener_->socketUri(), check);
  }

  static void TearDownTestSuite() {
    server_.reset();
    listener_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(listener_->listening());
    ASSERT_TRUE(server_->running()) << server_->failure();
    ASSERT_EQ(setUpFailure_, "");
    listener_->clear();
  }

  static inline std::unique_ptr<ByteListener> listener_;
  static inline std::unique_ptr<CupsServer> server_;
  static inline std::string setUpFailure_;
};

}  // namespace vm::test
