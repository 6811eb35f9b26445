#include "colour/tone.h"

#include <algorithm>
#include <cmath>

#include "colour/byte_values.h"
#include "platform/rounding.h"

namespace vm::colour {

namespace {

constexpr int kLargestToneSum = 1000000;  // far above any real curve
constexpr float kMagentaLift = 0.9f;  // magenta is divided by it: always raised a little

std::uint8_t CyanYellowFor(int value, int sum, int toneSum) {
  return ClampToByte(platform::RoundToInt(static_cast<long double>(value) * toneSum / sum));
}

std::uint8_t MagentaFor(int value, int sum, int toneSum) {
  const long double divisor = static_cast<long double>(kMagentaLift) * sum;
  return ClampToByte(platform::RoundToInt(static_cast<long double>(value) * toneSum / divisor));
}

}  // namespace

ToneCurve ToneCurveFor(int brightness) {
  ToneCurve curve;
  curve.exponent = static_cast<float>(1.01L + static_cast<long double>(brightness) / 50);
  curve.scale = static_cast<float>(
      std::pow(static_cast<long double>(kLargestInkSum), 1.0L - curve.exponent));
  return curve;
}

int ToneSum(const ToneCurve& curve, int inkSum) {
  if (inkSum <= 0) return 0;
  const int n = platform::RoundToInt(
      static_cast<long double>(curve.scale) *
      std::pow(static_cast<long double>(inkSum), static_cast<long double>(curve.exponent)));
  // The sum is at most 765 and the curve passes through 765 at the top: any finite result is
  // small. A curve made from an absurd brightness is held to the range instead.
  return std::clamp(n, 0, kLargestToneSum);
}

// value x step / divisor rounded half to even for value = 0, 1, 2, ... as exact whole numbers,
// by carrying the quotient and remainder from one value to the next: no division per entry.
// Exact arithmetic rounds the same as the extended-precision formula, whose error is far below
// the distance of any non-tie from one half; the tone tests check every entry against it.
void FillRoundedMultiples(std::uint8_t* out, int count, std::uint64_t step, std::uint64_t divisor) {
  const std::uint64_t stepQuotient = step / divisor, stepRemainder = step % divisor;
  std::uint64_t quotient = 0, remainder = 0;
  for (int value = 0; value < count; ++value) {
    std::uint64_t rounded = quotient;
    if (2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1) != 0)) ++rounded;
    out[value] = static_cast<std::uint8_t>(std::min<std::uint64_t>(rounded, 255));
    quotient += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= divisor) {
      remainder -= divisor;
      ++quotient;
    }
  }
}

ToneTable MakeToneTable(const ToneCurve& curve) {
  constexpr std::size_t kSize = (kLargestInkSum + 1) * 256;
  // 0.9f is exactly 15099494 / 2^24, so dividing by 0.9f x s is multiplying by 2^24 and dividing
  // by 15099494 x s, all in whole numbers.
  constexpr std::uint64_t kLiftNumerator = 15099494, kLiftShift = 24;
  static_assert(static_cast<float>(kLiftNumerator) / (1u << kLiftShift) == kMagentaLift);
  ToneTable table;
  table.cyanYellow.assign(kSize, 0);
  table.magenta.assign(kSize, 0);
  for (int sum = 1; sum <= kLargestInkSum; ++sum) {
    const std::uint64_t toneSum = static_cast<std::uint64_t>(ToneSum(curve, sum));
    const std::size_t row = static_cast<std::size_t>(sum) << 8;
    // A channel never exceeds the sum it is part of; larger values are never looked up.
    const int count = std::min(sum, 255) + 1;
    FillRoundedMultiples(&table.cyanYellow[row], count, toneSum, static_cast<std::uint64_t>(sum));
    FillRoundedMultiples(&table.magenta[row], count, toneSum << kLiftShift,
                         kLiftNumerator * static_cast<std::uint64_t>(sum));
  }
  return table;
}

void AdjustToneDirect(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, const ToneCurve& curve) {
  const int sum = c + m + y;
  if (sum == 0) return;
  const int toneSum = ToneSum(curve, sum);
  const std::uint8_t newC = CyanYellowFor(c, sum, toneSum);
  const std::uint8_t newM = MagentaFor(m, sum, toneSum);
  const std::uint8_t newY = CyanYellowFor(y, sum, toneSum);
  c = newC;
  m = newM;
  y = newY;
}

}  // namespace vm::colour
