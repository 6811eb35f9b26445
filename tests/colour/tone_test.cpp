#include <gtest/gtest.h>

#include <cmath>

#include "colour/black_generation.h"
#include "colour/tone.h"

namespace vm::colour {
namespace {

// The tables that conversions use give the same bytes as the formula evaluated value by value.
TEST(ToneTable, MatchesTheDirectAdjustmentForEverySumAndValue) {
  for (int brightness : {-15, -7, 0, 1, 8, 15}) {
    const ToneCurve curve = ToneCurveFor(brightness);
    const ToneTable table = MakeToneTable(curve);
    int mismatches = 0;
    for (int sum = 0; sum <= kLargestInkSum; ++sum) {
      // Every value a channel can have at this sum, in the cyan and in the magenta place; the
      // rest of the sum is shared by the other two channels.
      for (int value = std::max(0, sum - 510); value <= std::min(sum, 255); ++value) {
        const int rest = sum - value;
        const int a = std::min(rest, 255), b = rest - a;
        std::uint8_t tc = value, tm = a, ty = b, dc = value, dm = a, dy = b;
        AdjustTone(tc, tm, ty, table);
        AdjustToneDirect(dc, dm, dy, curve);
        mismatches += tc != dc || tm != dm || ty != dy;
        tc = dc = a, tm = dm = value, ty = dy = b;
        AdjustTone(tc, tm, ty, table);
        AdjustToneDirect(dc, dm, dy, curve);
        mismatches += tc != dc || tm != dm || ty != dy;
      }
    }
    EXPECT_EQ(mismatches, 0) << "brightness " << brightness;
  }
}

TEST(ToneCurve, KeepsTheCurveInSinglePrecision) {
  const ToneCurve flat = ToneCurveFor(0);
  EXPECT_EQ(flat.exponent, 1.01f);
  EXPECT_EQ(flat.scale, static_cast<float>(std::pow(765.0L, 1.0L - 1.01f)));
  // The top of the curve stays at 765 whatever the brightness.
  for (int brightness : {-15, 0, 15}) EXPECT_EQ(ToneSum(ToneCurveFor(brightness), 765), 765);
  EXPECT_EQ(ToneSum(flat, 0), 0);
}

TEST(AdjustTone, RaisesMagentaEvenAtZeroBrightness) {
  const ToneCurve curve = ToneCurveFor(0);
  struct Case {
    std::uint8_t c, m, y;
    std::uint8_t wantC, wantM, wantY;
  };
  // n = round(765^-0.01 x s^1.01): for s = 300, n = 297; m x 297 / (0.9 x 300) = 110 for m = 100.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},
      {100, 100, 100, 99, 110, 99},
      {255, 255, 255, 255, 255, 255},  // magenta clamps at 255
      {0, 255, 0, 0, 255, 0},
  };
  for (const Case& k : cases) {
    std::uint8_t c = k.c, m = k.m, y = k.y;
    AdjustToneDirect(c, m, y, curve);
    EXPECT_EQ(c, k.wantC) << int(k.c) << "," << int(k.m) << "," << int(k.y);
    EXPECT_EQ(m, k.wantM) << int(k.c) << "," << int(k.m) << "," << int(k.y);
    EXPECT_EQ(y, k.wantY) << int(k.c) << "," << int(k.m) << "," << int(k.y);
  }
}

TEST(GenerateBlack, ReplacesTheGreyComponent) {
  struct Case {
    std::uint8_t c, m, y;
    std::uint8_t wantC, wantM, wantY, wantK;
  };
  const Case cases[] = {
      {128, 128, 128, 0, 0, 0, 128},
      {255, 128, 0, 255, 128, 0, 0},
      {255, 255, 255, 0, 0, 0, 255},
      {200, 100, 50, 187, 62, 0, 50},  // (200 - 50) / (255 - 50) x 255 = 186.6
  };
  for (const Case& k : cases) {
    std::uint8_t c = k.c, m = k.m, y = k.y, black = 7;
    GenerateBlack(c, m, y, black);
    EXPECT_EQ(c, k.wantC);
    EXPECT_EQ(m, k.wantM);
    EXPECT_EQ(y, k.wantY);
    EXPECT_EQ(black, k.wantK);
  }
}

// (value - k) / (1 - k) x 255 is (value - black) x 255 / (255 - black) in whole numbers: many
// pairs give an exact half (254 over 253 gives 127.5), which the 0..1 scale in binary fractions
// would push either way.
TEST(GenerateBlack, RoundsTheExactQuotientHalvesToEvenForEveryPair) {
  int mismatches = 0;
  for (int black = 0; black < 255; ++black) {
    for (int value = black; value < 256; ++value) {
      const int numerator = (value - black) * 255, denominator = 255 - black;
      int want = numerator / denominator;
      const int twiceRemainder = 2 * (numerator % denominator);
      if (twiceRemainder > denominator || (twiceRemainder == denominator && want % 2 == 1)) {
        ++want;
      }
      std::uint8_t c = static_cast<std::uint8_t>(value), m = static_cast<std::uint8_t>(black);
      std::uint8_t y = m, k = 0;
      GenerateBlack(c, m, y, k);
      if (c != want || k != black || m != 0 || y != 0) {
        ++mismatches;
        if (mismatches <= 5) {
          ADD_FAILURE() << "value " << value << " black " << black << " gives " << int(c)
                        << ", not " << want;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vm::colour
