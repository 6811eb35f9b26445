#include <gtest/gtest.h>

#include "colour/posterise.h"

namespace vm::colour {
namespace {

struct Inks {
  int c, m, y;
};

PosteriseOptions Options(int colours, int crop = 100, int blackCrop = 200, int boundary = 0,
                         int low = 50, int full = 255) {
  PosteriseOptions options;
  options.colours = colours;
  options.crop = crop;
  options.blackCrop = blackCrop;
  options.boundary = boundary;
  options.low = low;
  options.full = full;
  return options;
}

Inks Black(Inks in, const PosteriseOptions& options, int* k = nullptr) {
  std::uint8_t c = in.c, m = in.m, y = in.y, black = 9;
  PosteriseBlackMode(c, m, y, black, options);
  if (k != nullptr) *k = black;
  return {c, m, y};
}

Inks White(Inks in, const PosteriseOptions& options) {
  std::uint8_t c = in.c, m = in.m, y = in.y;
  PosteriseWhiteMode(c, m, y, options);
  return {c, m, y};
}

void ExpectInks(Inks got, Inks want, const std::string& what) {
  EXPECT_EQ(got.c, want.c) << what;
  EXPECT_EQ(got.m, want.m) << what;
  EXPECT_EQ(got.y, want.y) << what;
}

TEST(PosteriseBlackMode, FollowsItsSteps) {
  struct Case {
    const char* what;
    Inks in;
    PosteriseOptions options;
    Inks want;
    int wantK;
  };
  const Case cases[] = {
      {"equal inks lose yellow, cyan/magenta at ratio 100", {150, 150, 150}, Options(3),
       {255, 255, 0}, 9},
      {"all above the black crop: all full", {210, 220, 230}, Options(3), {255, 255, 255}, 9},
      {"nothing left after the crop: black 254", {50, 60, 70}, Options(3), {0, 0, 0}, 254},
      {"smallest dropped, then quantised", {250, 150, 120}, Options(3), {255, 170, 0}, 9},
      {"two-level: dominant at or below the boundary takes the low value",
       {0, 180, 0}, Options(3, 100, 200, 180, 90), {0, 90, 0}, 9},
      {"two-level: above the boundary full strength", {0, 181, 0}, Options(3, 100, 200, 180, 90),
       {0, 255, 0}, 9},
      {"a number of colours out of range leaves the pair", {250, 150, 120}, Options(7),
       {250, 150, 0}, 9},
  };
  for (const Case& k : cases) {
    int black = 0;
    ExpectInks(Black(k.in, k.options, &black), k.want, k.what);
    EXPECT_EQ(black, k.wantK) << k.what;
  }
}

TEST(PosteriseQuantisation, PartnerLevelsByRatioAndNumberOfColours) {
  struct Case {
    int colours;
    int partner;  // with a dominant cyan (ratio = round(100 x partner / dominant))
    int want;     // partner after quantisation, dominant 255
    int dominant = 250;
  };
  const Case cases[] = {
      {3, 100, 85},   // ratio 40: a third
      {3, 150, 170},  // ratio 60: two thirds
      {3, 40, 0},     // ratio 16
      {3, 210, 255},  // ratio 84
      {1, 125, 0},    // ratio 50
      {1, 128, 255},  // ratio 51
      {2, 100, 63},   // ratio 40: a quarter, rounded down
      {2, 188, 255},  // ratio 75
      {4, 50, 51},    // ratio 20: a fifth
      {4, 200, 204},  // ratio 80: four fifths
      {4, 228, 255},  // ratio 91
      {3, 101, 85, 200},  // ratio 50.5 rounds to even 50, not up to 51
      {4, 21, 0, 200},    // ratio 10.5 rounds to 10
      {4, 23, 51, 200},   // ratio 11.5 rounds to 12
  };
  for (const Case& k : cases) {
    // White mode with no crop: magenta is the smallest ink and drops out; yellow is the partner.
    const Inks got = White({k.dominant, 0, k.partner}, Options(k.colours, 0));
    EXPECT_EQ(got.c, 255) << k.colours << "/" << k.partner;
    EXPECT_EQ(got.y, k.want) << k.colours << "/" << k.partner;
    EXPECT_EQ(got.m, 0);
  }
}

TEST(PosteriseQuantisation, PreviewStrengthScalesTheLevels) {
  const Inks got = White({250, 0, 150}, Options(3, 0, 200, 0, 50, 200));
  ExpectInks(got, {200, 0, 133}, "two thirds of 200");
}

TEST(PosteriseWhiteMode, NearGreyPixelsTakeAFixedGreyBySum) {
  struct Case {
    Inks in;
    int crop;
    Inks want;
  };
  const Case cases[] = {
      {{30, 25, 25}, 0, {20, 12, 12}},        // sum 80
      {{60, 45, 45}, 0, {54, 36, 36}},        // sum 150
      {{100, 100, 100}, 0, {83, 60, 60}},     // sum 300
      {{130, 110, 110}, 0, {111, 86, 84}},    // sum 350
      {{170, 150, 150}, 0, {155, 133, 130}},  // sum 470
      {{200, 190, 190}, 0, {200, 185, 184}},  // sum 580
      {{255, 240, 240}, 0, {240, 236, 235}},  // sum 735
      {{130, 110, 110}, 120, {0, 0, 0}},      // an ink below the crop: nothing
  };
  for (const Case& k : cases) {
    ExpectInks(White(k.in, Options(3, k.crop)), k.want, std::to_string(k.in.c + k.in.m + k.in.y));
  }
}

TEST(PosteriseWhiteMode, HasNoBlackCropAndNoEqualInkRule) {
  // Far from grey: yellow dominant, cyan partner; magenta dropped as the smallest.
  ExpectInks(White({240, 20, 250}, Options(3, 10, 0)), {255, 0, 255}, "high inks stay colour");
  ExpectInks(White({90, 0, 0}, Options(3, 100)), {0, 0, 0}, "all below the crop");
}

}  // namespace
}  // namespace vm::colour
