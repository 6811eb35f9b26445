/*
 * Tests the record the decoder helper writes after a decode. Records from EncodeDecoderReply must
 * read back through ParseDecoderReply with the same fields. ParseDecoderReply must refuse records
 * that are malformed or that disagree with the pixel file size given as its second argument.
 * Encoded and Finished build the inputs, and most refusal cases change one thing in a good record.
 */
#include "image/decoder_reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace vm::image {
namespace {

// Copies the encoded record into a byte vector so cases can change single bytes.
std::vector<std::uint8_t> Encoded(const DecoderReply& reply) {
  const auto bytes = EncodeDecoderReply(reply);
  return {bytes.begin(), bytes.end()};
}

// The step keeps its default, which the first test shows reads back as kDone.
DecoderReply Finished(std::int32_t width, std::int32_t height, std::uint64_t pixelBytes) {
  DecoderReply reply;
  reply.width = width;
  reply.height = height;
  reply.pixelBytes = pixelBytes;
  return reply;
}

TEST(DecoderReply, WhatTheHelperWritesReadsBack) {
  // 3000 x 2000 pixels x 4 bytes = 24000000, matching both the claimed pixelBytes and the pixel
  // file size.
  const auto read = ParseDecoderReply(Encoded(Finished(3000, 2000, 24000000)), 24000000);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->step, DecoderStep::kDone);
  EXPECT_EQ(read->width, 3000);
  EXPECT_EQ(read->height, 2000);
  EXPECT_EQ(read->pixelBytes, 24000000u);

  DecoderReply failed;
  failed.step = DecoderStep::kLoad;
  failed.errorCode = 0x05E3;
  const auto load = ParseDecoderReply(Encoded(failed), 0);
  ASSERT_TRUE(load);
  EXPECT_EQ(load->step, DecoderStep::kLoad);
  EXPECT_EQ(load->errorCode, 0x05E3u);

  // A picture too large for the buffer carries the size it claimed, whatever it is.
  DecoderReply tooLarge;
  tooLarge.step = DecoderStep::kPixelBuffer;
  tooLarge.width = 100000;
  // A kPixelBuffer record still reads back with its claimed width even though its height is
  // negative.
  tooLarge.height = -5;
  const auto large = ParseDecoderReply(Encoded(tooLarge), 0);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 100000);
}

// A helper that lies, or a record that is broken, hands nothing over.
TEST(DecoderReply, RecordsThatLieOrAreBrokenAreRefused) {
  // 2 x 3 x 4 = 24 pixel bytes, the file size the refusal cases are checked against.
  const std::vector<std::uint8_t> good = Encoded(Finished(2, 3, 24));
  // The cases change offset 0 as the magic, 4 as the step and 31 as a reserved byte.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  DecoderReply loadWithPixels;
  loadWithPixels.step = DecoderStep::kLoad;
  loadWithPixels.pixelBytes = 4;
  DecoderReply finishedWithError = Finished(2, 3, 24);
  finishedWithError.errorCode = 0x0502;
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);

  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"one byte more", longer},
      {"wrong magic", changed(0, 'X')},
      {"unknown step", changed(4, 10)},
      {"reserved bytes set", changed(31, 1)},
      {"more pixels than the file holds", Encoded(Finished(2, 3, 24 + 4))},
      {"pixels that are not width x height x 4", Encoded(Finished(2, 3, 20))},
      {"no width", Encoded(Finished(0, 3, 0))},
      {"negative height", Encoded(Finished(2, -3, 24))},
      {"the largest size, which no pixel file holds",
       Encoded(Finished(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFC00000004ull))},
      {"a failed step with pixels", Encoded(loadWithPixels)},
      {"a finished decode with an error", Encoded(finishedWithError)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(ParseDecoderReply(bytes, 24)) << what;
  EXPECT_TRUE(ParseDecoderReply(good, 24));
  // The same good record claims 24 pixel bytes, one more than a 23-byte file holds.
  EXPECT_FALSE(ParseDecoderReply(good, 23)) << "the pixel file is one byte short";
}

}  // namespace
}  // namespace vm::image
