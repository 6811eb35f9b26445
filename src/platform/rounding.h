// Making computed values whole, the one way the program rounds: the nearest whole number,
// halves to even (2.5 is 2, 3.5 is 4, -2.5 is -2). A value that is not a number is 0 and
// one beyond the int range is held at its end, so no cast is ever undefined.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace vm::platform {

// Takes extended precision, so callers computing in long double lose nothing on the way.
inline int RoundToInt(long double value) {
  if (std::isnan(value)) return 0;
  // The default rounding mode, which the program never changes, rounds halves to even.
  const long double rounded = std::nearbyint(value);
  if (rounded <= static_cast<long double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  if (rounded >= static_cast<long double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(rounded);
}

// numerator / denominator rounded the same way, exactly, in whole numbers of the numerator's
// type: for ratios of whole numbers and products of decimal constants (0.98 is 98 / 100),
// whose halves a binary fraction can miss. The denominator must be positive.
template <std::integral Whole>
constexpr Whole RoundQuotient(Whole numerator, std::type_identity_t<Whole> denominator) {
  Whole quotient = numerator / denominator;
  Whole remainder = numerator % denominator;
  if (remainder < 0) {  // the division truncated toward zero: step down to the floor
    remainder += denominator;
    --quotient;
  }
  const Whole beyondHalf = remainder - (denominator - remainder);  // 2 x remainder - denominator
  if (beyondHalf > 0 || (beyondHalf == 0 && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace vm::platform
