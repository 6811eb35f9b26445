/*
 * Packs a DecoderReply into its fixed 32-byte record and reads one back, refusing anything that is
 * not exactly one well-formed record. Put32 and Get32 write and read little-endian 32-bit words at
 * fixed offsets, so the record is the same on any host. The 64-bit pixel size is split into two
 * such words.
 */
#include "image/decoder_reply.h"

namespace vm::image {

namespace {

// Field offsets within the record.
constexpr std::size_t kMagicAt = 0, kStepAt = 4, kErrorAt = 8, kWidthAt = 12, kHeightAt = 16,
                      kPixelBytesAt = 20, kReservedAt = 28;

// Byte i takes bits 8i to 8i+7, so 0x0102 at offset 4 becomes 02 01 00 00.
void Put32(std::array<std::uint8_t, kDecoderReplyBytes>& out, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::array<std::uint8_t, kDecoderReplyBytes> EncodeDecoderReply(const DecoderReply& reply) {
  // Zero-filled, so bytes 28 to 31, the reserved word, stay 0 as the parser demands.
  std::array<std::uint8_t, kDecoderReplyBytes> out{};
  Put32(out, kMagicAt, kDecoderReplyMagic);
  Put32(out, kStepAt, static_cast<std::uint32_t>(reply.step));
  Put32(out, kErrorAt, reply.errorCode);
  Put32(out, kWidthAt, static_cast<std::uint32_t>(reply.width));
  Put32(out, kHeightAt, static_cast<std::uint32_t>(reply.height));
  Put32(out, kPixelBytesAt, static_cast<std::uint32_t>(reply.pixelBytes));
  Put32(out, kPixelBytesAt + 4, static_cast<std::uint32_t>(reply.pixelBytes >> 32));
  return out;
}

std::optional<DecoderReply> ParseDecoderReply(std::span<const std::uint8_t> bytes,
                                              std::uint64_t pixelFileBytes) {
  // A short, long or doubled record fails here, so Get32 never reads past the span.
  if (bytes.size() != kDecoderReplyBytes) return std::nullopt;
  if (Get32(bytes, kMagicAt) != kDecoderReplyMagic || Get32(bytes, kReservedAt) != 0) {
    return std::nullopt;
  }
  const std::uint32_t step = Get32(bytes, kStepAt);
  if (step > kLastDecoderStep) return std::nullopt;
  DecoderReply reply;
  reply.step = static_cast<DecoderStep>(step);
  reply.errorCode = Get32(bytes, kErrorAt);
  // Values of 2^31 and above turn negative and are refused below for a finished decode.
  reply.width = static_cast<std::int32_t>(Get32(bytes, kWidthAt));
  reply.height = static_cast<std::int32_t>(Get32(bytes, kHeightAt));
  reply.pixelBytes = Get32(bytes, kPixelBytesAt) |
                     static_cast<std::uint64_t>(Get32(bytes, kPixelBytesAt + 4)) << 32;
  if (reply.step != DecoderStep::kDone) {
    // Only a finished decode hands pixels over.
    if (reply.pixelBytes != 0) return std::nullopt;
    return reply;
  }
  if (reply.errorCode != 0 || reply.width <= 0 || reply.height <= 0) return std::nullopt;
  // Two positive int32 values times 4 stay far below 2^64.
  const std::uint64_t expected = static_cast<std::uint64_t>(reply.width) *
                                 static_cast<std::uint64_t>(reply.height) * 4u;
  // For 3 x 2 pixels, exactly 24 bytes must be claimed, and the pixel file must hold at least 24.
  if (reply.pixelBytes != expected || reply.pixelBytes > pixelFileBytes) return std::nullopt;
  return reply;
}

}  // namespace vm::image
