// The tone adjustment that every ink pixel gets before printing and on the preview: the ink sum
// is bent by a power curve that the brightness slider steers.
#pragma once

#include <cstdint>
#include <vector>

namespace vm::colour {

inline constexpr int kLargestInkSum = 765;  // 3 x 255
// The "Add White Threshold" value in percent becomes an ink sum: 100% is 600.
inline constexpr double kAddWhiteSumPerPercent = 6.0;

// g = 1.01 + brightness / 50 and k = 765 to the power (1 - g), both kept in single precision.
struct ToneCurve {
  float exponent = 1.01f;
  float scale = 1.0f;
};

ToneCurve ToneCurveFor(int brightness);

// round(k x s^g) for an ink sum s, computed in extended precision; 0 for s = 0.
int ToneSum(const ToneCurve& curve, int inkSum);

// The adjustment for one conversion as lookup tables, so no pixel pays for a power or a division:
// the adjusted value of a channel is a function of the ink sum and the channel's own value.
struct ToneTable {
  // [sum * 256 + value]: cyan and yellow share one table; magenta is raised by 1 / 0.9.
  std::vector<std::uint8_t> cyanYellow;
  std::vector<std::uint8_t> magenta;
};

ToneTable MakeToneTable(const ToneCurve& curve);

inline void AdjustTone(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, const ToneTable& table) {
  const unsigned row = (static_cast<unsigned>(c) + m + y) << 8;
  c = table.cyanYellow[row + c];
  m = table.magenta[row + m];
  y = table.cyanYellow[row + y];
}

// The same adjustment computed directly in extended precision, value by value.
void AdjustToneDirect(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, const ToneCurve& curve);

}  // namespace vm::colour
