#include "platform/cups_spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/cups_harness.h"
#include "support/test_support.h"

namespace vm::platform {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr auto kPrintTimeout = 20s;

// Random bytes with the ones a text path would mangle: NUL and the end-of-job byte 0x04.
Bytes RawDocument(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  for (size_t i = 0; i < size; i += 997) bytes[i] = (i / 997) % 2 == 0 ? 0x04 : 0x00;
  return bytes;
}

// Active jobs now that were not active before: a job left behind. Jobs of earlier tests may
// still be completing, so only new ones count.
std::vector<int> NewJobs(const std::vector<int>& before, const std::vector<int>& now) {
  std::vector<int> added;
  for (int id : now) {
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  }
  return added;
}

// One server for the whole suite: "vm-raw" and "Archive" print to the listener, "vm-stopped" is
// stopped and "vm-refusing" refuses jobs.
class CupsSpoolerTest : public test::SharedCupsServerTest<CupsSpoolerTest> {
 public:
  static void AddQueues(test::CupsServer& server, const std::string& device, const Check& check) {
    // Added out of name order: the spooler's order is its own, not ours.
    check(server.addRawQueue("vm-raw", device));
    check(server.addRawQueue("vm-stopped", device));
    check(server.stopQueue("vm-stopped"));
    check(server.addRawQueue("vm-refusing", device));
    check(server.rejectJobs("vm-refusing"));
    check(server.addRawQueue("Archive", device));
  }
};

// The server lists its queues by name, whatever order they were added in.
const std::vector<std::string> kServerQueues = {"Archive", "vm-raw", "vm-refusing", "vm-stopped"};

TEST_F(CupsSpoolerTest, QueueNamesFollowTheServerAndTheLimit) {
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  EXPECT_EQ(spooler->queueNames(kMaxPrintQueues), kServerQueues);
  EXPECT_EQ(spooler->queueNames(2),
            std::vector<std::string>(kServerQueues.begin(), kServerQueues.begin() + 2));
  EXPECT_TRUE(spooler->queueNames(0).empty());
}

TEST_F(CupsSpoolerTest, InstancesAreNotQueues) {
  // Instances come from the user's option file, which libcups reads once per thread from the
  // HOME it sees first: list from a new thread.
  test::TempDir home;
  test::MakeFolder(home.file(".cups"));
  test::WriteWholeFile(home.file(".cups/lpoptions"),
                       "Dest vm-raw/draft copies=2\nDefault Archive/two\n");
  const std::optional<std::string> savedHome =
      std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
  setenv("HOME", home.path().c_str(), 1);
  std::vector<std::string> all, firstTwo;
  std::thread([&] {
    std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
    all = spooler->queueNames(kMaxPrintQueues);
    firstTwo = spooler->queueNames(2);
  }).join();
  if (savedHome) {
    setenv("HOME", savedHome->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  EXPECT_EQ(all, kServerQueues);
  EXPECT_EQ(firstTwo, std::vector<std::string>(kServerQueues.begin(), kServerQueues.begin() + 2));
}

TEST_F(CupsSpoolerTest, RawDocumentsArriveByteForByte) {
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const Bytes document = RawDocument(300 * 1024 + 17, 7);
  const std::span<const std::uint8_t> all(document);
  // Uneven pieces: a single byte, an empty one, one larger than a write chunk.
  const std::vector<std::span<const std::uint8_t>> pieces = {
      all.subspan(0, 1), all.subspan(1, 0), all.subspan(1, 70000), all.subspan(70001, 100003),
      all.subspan(170004)};
  const SpoolResult sent = SendRawDocument(*spooler, "vm-raw", "random bytes", pieces);
  ASSERT_TRUE(sent.ok) << sent.message;
  ASSERT_TRUE(listener_->waitForClosedConnections(1, kPrintTimeout)) << server_->errorLog();
  ASSERT_EQ(listener_->connections().size(), 1u);
  EXPECT_TRUE(listener_->connections()[0] == document)
      << "received " << listener_->connections()[0].size() << " bytes of " << document.size();

  // The same spooler takes the next document once the first is finished.
  const Bytes second = {0x04, 0x00, 'e', 'n', 'd', 0x04};
  ASSERT_TRUE(SendRawDocument(*spooler, "Archive", "second", {second}).ok);
  ASSERT_TRUE(listener_->waitForClosedConnections(2, kPrintTimeout)) << server_->errorLog();
  EXPECT_EQ(listener_->connections().at(1), second);
}

TEST_F(CupsSpoolerTest, QueuesThatCannotPrintFailAtTheStart) {
  const std::vector<int> jobsBefore = server_->activeJobIds();
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const Bytes piece = {1, 2, 3};
  for (const std::string queue : {"vm-missing", "vm-stopped", "vm-refusing", "vm-raw/extra", ""}) {
    SCOPED_TRACE("queue \"" + queue + "\"");
    const SpoolResult started = spooler->startRawDocument(queue, "doomed");
    EXPECT_FALSE(started.ok);
    EXPECT_NE(started.message.find("\"" + queue + "\""), std::string::npos) << started.message;
    // Nothing is open after a failed start.
    EXPECT_FALSE(spooler->writeRawPiece(piece).ok);
    EXPECT_FALSE(spooler->finishRawDocument().ok);
  }
  EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
}

TEST_F(CupsSpoolerTest, StepsWithoutAnOpenDocumentFailAndAbortCancelsTheJob) {
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const Bytes piece = {0x04, 0x00, 0x1b, '@'};
  spooler->abortRawDocument();  // nothing open: no effect
  SpoolResult result = spooler->writeRawPiece(piece);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());
  EXPECT_FALSE(spooler->finishRawDocument().ok);

  const std::vector<int> jobsBefore = server_->activeJobIds();
  ASSERT_TRUE(spooler->startRawDocument("vm-raw", "abandoned").ok);
  ASSERT_TRUE(spooler->writeRawPiece(piece).ok);
  EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()).size(), 1u);
  spooler->abortRawDocument();
  EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
  EXPECT_FALSE(spooler->writeRawPiece(piece).ok);
  EXPECT_FALSE(spooler->finishRawDocument().ok);
}

TEST_F(CupsSpoolerTest, QueueDeletedWhileSendingIsAFailure) {
  const std::string device = listener_->socketUri();
  ASSERT_TRUE(server_->addRawQueue("vm-doomed", device));
  const std::vector<int> jobsBefore = server_->activeJobIds();
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  const Bytes document = RawDocument(1000, 3);
  ASSERT_TRUE(spooler->startRawDocument("vm-doomed", "doomed").ok);
  ASSERT_TRUE(spooler->writeRawPiece(document).ok);
  ASSERT_TRUE(server_->removeQueue("vm-doomed"));
  SpoolResult result = spooler->writeRawPiece(document);
  if (result.ok) result = spooler->finishRawDocument();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("vm-doomed"), std::string::npos) << result.message;
  EXPECT_EQ(NewJobs(jobsBefore, server_->activeJobIds()), std::vector<int>{});
}

TEST_F(CupsSpoolerTest, UnreachableServerHasNoQueuesAndTakesNoDocument) {
  test::ScopedCupsServer nowhere("127.0.0.1:" + std::to_string(test::FreeLoopbackPort()));
  std::unique_ptr<Spooler> spooler = MakeCupsSpooler();
  EXPECT_TRUE(spooler->queueNames(kMaxPrintQueues).empty());
  const SpoolResult started = spooler->startRawDocument("vm-raw", "nowhere");
  EXPECT_FALSE(started.ok);
  EXPECT_FALSE(started.message.empty());
}

}  // namespace
}  // namespace vm::platform
