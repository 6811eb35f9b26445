// Whole numbers from computed values: halves to even, and nothing undefined at the edges.
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vm::platform {
namespace {

constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

TEST(Rounding, HalvesGoToEvenAndTheEdgesAreHeld) {
  struct Case {
    long double value;
    int rounded;
  };
  const Case cases[] = {
      {0.5L, 0},           {1.5L, 2},          {2.5L, 2},          {3.5L, 4},
      {-0.5L, 0},          {-2.5L, -2},        {-3.5L, -4},        {2.4999999L, 2},
      {2.5000001L, 3},     {0.49999999999999994L, 0},              {24.5L, 24},
      {NAN, 0},            {INFINITY, kMost},  {-INFINITY, kLeast}, {1e300L, kMost},
      {2147483646.5L, 2147483646},             {2147483647.5L, kMost},
      {-2147483648.5L, kLeast},                {-2147483649.5L, kLeast},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

TEST(Rounding, WholeNumberQuotientsRoundLikeTheExactValue) {
  EXPECT_EQ(RoundQuotient(98 * 175, 100), 172);  // 171.5
  EXPECT_EQ(RoundQuotient(98 * 75, 100), 74);    // 73.5
  EXPECT_EQ(RoundQuotient(-5, 2), -2);
  EXPECT_EQ(RoundQuotient(-7, 2), -4);
  EXPECT_EQ(RoundQuotient(-7, 3), -2);
  const long long most = std::numeric_limits<long long>::max();
  EXPECT_EQ(RoundQuotient(most, most), 1);
  EXPECT_EQ(RoundQuotient(most / 2 + 1, most), 1);  // just above one half
  EXPECT_EQ(RoundQuotient(most / 2, most), 0);      // just below it
  // Small quotients are exact in extended precision, halves included.
  for (long long d = 1; d <= 64; ++d) {
    for (long long n = -300; n <= 300; ++n) {
      ASSERT_EQ(RoundQuotient(n, d), RoundToInt(static_cast<long double>(n) / d)) << n << "/" << d;
    }
  }
}

}  // namespace
}  // namespace vm::platform
