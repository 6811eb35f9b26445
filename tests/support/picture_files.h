// Tiny picture files written by the tests themselves: no fixture pictures are kept in the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {

// width x height pixels of one colour, red, green, blue, alpha.
std::vector<std::uint8_t> SolidRgba(int width, int height, std::uint8_t r, std::uint8_t g,
                                    std::uint8_t b, std::uint8_t a);

struct PngDensity {
  std::uint32_t x = 0, y = 0;  // pixels per unit
  std::uint8_t unit = 1;       // 1 metre, 0 unknown
};

// An 8-bit RGBA PNG (deflate in stored blocks, so no compressor is needed).
std::string PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba,
                     std::optional<PngDensity> density = std::nullopt);

// A 24-bit bottom-up BMP of one colour with the given pixels per metre.
std::string BmpBytes(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::int32_t pixelsPerMetre);

}  // namespace vm::test
