#include "colour/black_generation.h"

#include <algorithm>
#include <array>

#include "platform/rounding.h"

namespace vm::colour {

namespace {

// [value * 256 + black]: (value - k) / (1 - k) back on the 0..255 scale.
struct InkWithoutBlack {
  std::array<std::uint8_t, 256 * 256> table{};

  InkWithoutBlack() {
    for (int value = 0; value < 256; ++value) {
      for (int black = 0; black < 255; ++black) {
        // On the 0..1 scale (v - k) / (1 - k) x 255 is (value - black) x 255 / (255 - black):
        // whole numbers, so a half is rounded as a half.
        const long long scaled =
            value <= black ? 0 : platform::RoundQuotient((value - black) * 255LL, 255 - black);
        table[static_cast<std::size_t>(value * 256 + black)] =
            static_cast<std::uint8_t>(std::min(scaled, 255LL));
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
