// Photo-like test pictures for the benchmarks: smooth gradients with a little grain.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace vm::bench {

inline constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;  // pixels, 24 megapixels

// width x height pixels of `bytesPerPixel` bytes; the first three bytes of each pixel vary like
// a photo, a fourth byte (when there is one) is opaque, any further bytes are 0.
inline std::vector<std::uint8_t> PhotoLikePixels(int width, int height, int bytesPerPixel) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bytesPerPixel);
  std::uint32_t grain = 12345;
  std::uint8_t* p = pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      grain = grain * 1664525u + 1013904223u;
      const int noise = static_cast<int>(grain >> 29);  // 0..7
      p[0] = static_cast<std::uint8_t>((x * 255 / width + noise) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 0xFF);
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin((x + y) / 400.0) + noise);
      if (bytesPerPixel > 3) p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace vm::bench
