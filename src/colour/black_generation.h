// Full grey-component replacement for black mode without posterisation.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vm::colour {

// [value * 256 + black]: round(255 x (v - k) / (1 - k)) with v and k on the 0..1 scale, computed
// exactly in whole numbers once per process; 0 where all three inks are full.
const std::uint8_t* InkWithoutBlackTable();

// k = min(c, m, y); each ink becomes (value - k) / (1 - k) on the 0..1 scale, k the black.
inline void GenerateBlack(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, std::uint8_t& k,
                          const std::uint8_t* table) {
  const unsigned black = std::min({c, m, y});
  c = table[(static_cast<unsigned>(c) << 8) + black];
  m = table[(static_cast<unsigned>(m) << 8) + black];
  y = table[(static_cast<unsigned>(y) << 8) + black];
  k = static_cast<std::uint8_t>(black);
}

inline void GenerateBlack(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, std::uint8_t& k) {
  GenerateBlack(c, m, y, k, InkWithoutBlackTable());
}

}  // namespace vm::colour
