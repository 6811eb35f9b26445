// Jobs and printer commands as RAW documents: what the spooler gets, in which pieces, with which
// progress, and that a failed step cancels the document.
#include "printer/raw_delivery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_spooler.h"

namespace vm::printer {
namespace {

using test::RecordingSpooler;

// The data bytes follow i*7 truncated to a byte, so a dropped, repeated or reordered piece changes
// the compared bytes; the head and tail are short text around them.
job::JobPieces Job(std::size_t dataBytes) {
  job::JobPieces job;
  job::Append(job.head, "%!PS head\r\n");
  job.data.resize(dataBytes);
  for (std::size_t i = 0; i < dataBytes; ++i) job.data[i] = static_cast<std::uint8_t>(i * 7);
  job::Append(job.tail, "\r\ntail\r\n");
  return job;
}

TEST(DeliverJob, SendsHeadImageInMebibytePiecesTailAndTheEndOfJobByte) {
  RecordingSpooler spooler;
  // Two full data pieces plus 5 bytes forces three data writes, the last one short.
  const job::JobPieces job = Job(2 * kDataPieceBytes + 5);
  std::vector<int> percents;
  const auto result = DeliverJob(spooler, "Queue One", "photo.png 2 x3", job,
                                 [&](int percent) { percents.push_back(percent); });
  ASSERT_TRUE(result.ok) << result.message;
  ASSERT_EQ(spooler.documents.size(), 1u);
  const RecordingSpooler::Document& document = spooler.documents[0];
  EXPECT_EQ(document.queue, "Queue One");
  EXPECT_EQ(document.name, "photo.png 2 x3");
  EXPECT_TRUE(document.finished);
  // Head, three pieces of the image, tail, byte 4.
  ASSERT_EQ(document.pieces.size(), 6u);
  // Index 1 is the first data piece after the head, and index 3 is the 5-byte remainder.
  EXPECT_EQ(document.pieces[1].size(), kDataPieceBytes);
  EXPECT_EQ(document.pieces[3].size(), 5u);
  // The end-of-job byte 4 goes out as a separate final write after the tail.
  EXPECT_EQ(document.pieces[5], std::vector<std::uint8_t>{4});
  std::vector<std::uint8_t> expected = job.head.bytes;
  expected.insert(expected.end(), job.data.begin(), job.data.end());
  expected.insert(expected.end(), job.tail.bytes.begin(), job.tail.bytes.end());
  expected.push_back(4);
  EXPECT_EQ(document.bytes(), expected);
  // The expected values fit 10 and 20 first, then 20 plus 70 times the share of data pieces
  // written, rounded: 20 + 70/3 gives 43, 20 + 140/3 gives 67, then 90. Progress follows the count
  // of pieces, not bytes, since the first piece is nearly half the data yet moves only a third of
  // the way.
  EXPECT_EQ(percents, (std::vector<int>{10, 20, 43, 67, 90}));
}

TEST(DeliverJob, AFailedStepCancelsTheDocumentAndSaysWhy) {
  // failingWrite counts writes from 0. With one full piece and a 1-byte piece, the head is write
  // 0, the pieces are writes 1 and 2, the tail is 3 and byte 4 is write 4.
  const struct {
    RecordingSpooler::FailAt failAt;
    std::size_t failingWrite;
    bool started;
  } cases[] = {
      {RecordingSpooler::FailAt::Start, 0, false},
      {RecordingSpooler::FailAt::Write, 0, true},  // the head
      {RecordingSpooler::FailAt::Write, 2, true},  // the second piece of the image
      {RecordingSpooler::FailAt::Write, 4, true},  // the end-of-job byte
      {RecordingSpooler::FailAt::Finish, 0, true},
  };
  for (const auto& test : cases) {
    RecordingSpooler spooler;
    spooler.failAt = test.failAt;
    spooler.failingWrite = test.failingWrite;
    spooler.failure = "Printer \"q\" is not accepting jobs.";
    const auto result = DeliverJob(spooler, "q", "doc", Job(kDataPieceBytes + 1));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, spooler.failure);
    // A start failure leaves no document behind. Any later failure leaves one that is aborted
    // rather than finished, and the message is the spooler's text unchanged.
    ASSERT_EQ(spooler.documents.size(), test.started ? 1u : 0u);
    if (test.started) {
      EXPECT_TRUE(spooler.documents[0].aborted);
      EXPECT_FALSE(spooler.documents[0].finished);
    }
  }
}

TEST(RawCommand, GoesAsItsOwnDocumentWithTheEndOfJobByte) {
  RecordingSpooler spooler;
  const std::vector<std::uint8_t> command = {27, '%', '-'};
  // The command gets byte 4 appended, as a job does, and goes under a fixed document name.
  ASSERT_TRUE(SendRawCommand(spooler, "q", command).ok);
  ASSERT_EQ(spooler.documents.size(), 1u);
  EXPECT_EQ(spooler.documents[0].name, "TransferF print");
  EXPECT_EQ(spooler.documents[0].bytes(), (std::vector<std::uint8_t>{27, '%', '-', 4}));
}

TEST(ImageDocumentName, IsTheCaptionWithoutTheProductAndTheCopies) {
  // The caption loses every occurrence of the product name followed by " - ", wherever it stands,
  // and the last two arguments follow as "2 x3". The product name without the separator stays, as
  // in the file name of the last case.
  EXPECT_EQ(ImageDocumentName("Vellumark - photo.png", "Vellumark", "2", "3"), "photo.png 2 x3");
  EXPECT_EQ(ImageDocumentName("Vellumark - a Vellumark - b", "Vellumark", "1", "1"), "a b 1 x1");
  EXPECT_EQ(ImageDocumentName("photo.png", "Vellumark", "1", "1"), "photo.png 1 x1");
  EXPECT_EQ(ImageDocumentName("Vellumark - Vellumark.png", "Vellumark", "99", "1"),
            "Vellumark.png 99 x1");
}

}  // namespace
}  // namespace vm::printer
