#include "colour/black_generation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/rounding.h"

namespace vm::colour {

namespace {

// [value * 256 + black]: (value - k) / (1 - k) back on the 0..255 scale, in extended precision.
struct InkWithoutBlack {
  std::array<std::uint8_t, 256 * 256> table{};

  InkWithoutBlack() {
    for (int value = 0; value < 256; ++value) {
      for (int black = 0; black < 255; ++black) {
        const long double k = static_cast<long double>(black) / 255;
        const long double v = static_cast<long double>(value) / 255;
        const long double scaled = std::min(255.0L, (v - k) / (1 - k) * 255);
        table[static_cast<std::size_t>(value * 256 + black)] =
            static_cast<std::uint8_t>(std::max(platform::RoundToInt(scaled), 0));
      }
      // All three inks full: the pixel is black alone.
      table[static_cast<std::size_t>(value * 256 + 255)] = 0;
    }
  }
};

const InkWithoutBlack& Table() {
  static const InkWithoutBlack table;
  return table;
}

}  // namespace

const std::uint8_t* InkWithoutBlackTable() { return Table().table.data(); }

}  // namespace vm::colour
