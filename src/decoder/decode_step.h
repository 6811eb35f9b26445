// The decoding library's steps on a picture held in memory, as the decoder helper runs them:
// the library must have been started (ilInit) before.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "image/decoder_reply.h"

namespace vm::decoder {

struct DecodeRequest {
  std::span<const std::uint8_t> file;  // the whole picture file
  std::string fileName;                // its name: the extension picks the format
  bool flip = false;                   // rows bottom to top
  std::uint64_t maxPixels = 0;         // width x height above this is refused; 0 for no bound
  // Room for `bytes` bytes of RGBA pixels, or null when it cannot be had.
  std::function<std::uint8_t*(std::uint64_t bytes)> pixelBuffer;
};

// Runs the library steps in the loader's order: origin, image, load from memory, height,
// width, the pixel buffer, the RGBA copy. The first failing step ends it; its reply carries the
// first library error that was pending after it (the rest of the queue is emptied).
image::DecoderReply DecodeInMemory(const DecodeRequest& request);

}  // namespace vm::decoder
