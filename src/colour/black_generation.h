// Full grey-component replacement for black mode without posterisation.
#pragma once

#include <cstdint>

namespace vm::colour {

// k = min(c, m, y); each ink becomes (value - k) / (1 - k) on the 0..1 scale, k the black.
void GenerateBlack(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, std::uint8_t& k);

}  // namespace vm::colour
