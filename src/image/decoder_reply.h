// The decoder helper's answer: one fixed-size record on its reply pipe, saying how far the
// library got, the library error code that stopped it, and the size of the pixels it left in
// the shared pixel file. The program reads it as untrusted bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vm::image {

// The library steps in the order the helper takes them; the first that fails ends the decode.
enum class DecoderStep : std::uint32_t {
  kDone = 0,      // every step succeeded: the pixels are in the pixel file
  kOriginSet,     // enabling the origin setting
  kOriginFunc,    // choosing top-first or bottom-first rows
  kGenImage,      // making the library image
  kBindImage,     // binding it
  kLoad,          // decoding the file's bytes
  kHeight,        // reading the height
  kWidth,         // reading the width
  kPixelBuffer,   // the RGBA pixels need more memory than the picture may have
  kCopyPixels,    // copying the pixels out as 8-bit RGBA
};
inline constexpr std::uint32_t kLastDecoderStep = static_cast<std::uint32_t>(DecoderStep::kCopyPixels);

// The helper's descriptors: the picture file (read only), the shared pixel file it sizes and
// fills, and the write end of the reply pipe. Every other descriptor is closed.
inline constexpr int kDecoderPictureFd = 3;
inline constexpr int kDecoderPixelFd = 4;
inline constexpr int kDecoderReplyFd = 5;
// Its arguments, in this order after the program name: the picture's file name (its extension
// picks the format), "1" for rows bottom to top or "0", the processor seconds, the address-space
// bytes (0 for no limit) and the most pixels the program would take (0 for no bound), in decimal.
inline constexpr int kDecoderArguments = 5;

inline constexpr std::size_t kDecoderReplyBytes = 32;
inline constexpr std::uint32_t kDecoderReplyMagic = 0x31444D56;  // "VMD1" in file order

struct DecoderReply {
  DecoderStep step = DecoderStep::kDone;
  std::uint32_t errorCode = 0;   // the first library error pending after the failing step, or 0
  std::int32_t width = 0;        // pixels, as the library read them (kDone, kPixelBuffer)
  std::int32_t height = 0;       // pixels
  std::uint64_t pixelBytes = 0;  // width x height x 4 bytes of RGBA in the pixel file (kDone)
};

// The record as the helper writes it: little-endian, the magic first, the rest reserved as 0.
std::array<std::uint8_t, kDecoderReplyBytes> EncodeDecoderReply(const DecoderReply& reply);

// Reads a record the helper wrote. `pixelFileBytes` is the real size of the shared pixel file.
// Anything but exactly one well-formed record is nullopt: a wrong size or magic, an unknown
// step, reserved bytes set, and for a finished decode a size that is not positive, does not fit
// the picture's int dimensions, is not width x height x 4, or is larger than the pixel file.
std::optional<DecoderReply> ParseDecoderReply(std::span<const std::uint8_t> bytes,
                                              std::uint64_t pixelFileBytes);

}  // namespace vm::image
