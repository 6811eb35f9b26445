// Feeds arbitrary bytes to the program's reader of the decoder helper's reply. The first eight
// bytes, when there are that many, give the pixel file size the reply is checked against.
// Links: vm_image
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/decoder_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::uint64_t pixelFileBytes = 0;
  std::span<const std::uint8_t> bytes(data, size);
  if (bytes.size() >= 8) {
    for (std::size_t i = 0; i < 8; ++i) pixelFileBytes |= std::uint64_t{bytes[i]} << (8 * i);
    bytes = bytes.subspan(8);
  }
  const auto reply = vm::image::ParseDecoderReply(bytes, pixelFileBytes);
  if (reply && reply->step == vm::image::DecoderStep::kDone) {
    // A reply taken as finished never claims more pixels than the file holds.
    if (reply->pixelBytes > pixelFileBytes || reply->width <= 0 || reply->height <= 0) {
      __builtin_trap();
    }
  }
  return 0;
}
