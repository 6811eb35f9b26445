// The two profiles the build writes beside the program: what kind each is, and that picture
// colours inside the printer's gamut come back from ink as they went in, and that the three
// colour toners together print a near-neutral dark.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace vm::colour {
namespace {

const std::string kProfileDir = VELLUMARK_PROFILE_DIR;

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile OpenBuilt(const std::string& name) {
  return Profile(cmsOpenProfileFromFile((kProfileDir + "/" + name).c_str(), "r"));
}

struct Rgb {
  std::uint8_t r, g, b;
};
struct Cmyk {
  std::uint8_t c, m, y, k;
};

// Transforms between the picture profile, the printer profile and Lab, as the program uses them:
// perceptual intent, 8-bit pixels.
class DefaultProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(picture_, nullptr) << kProfileDir;
    ASSERT_NE(printer_, nullptr) << kProfileDir;
    toInk_.reset(cmsCreateTransform(picture_.get(), TYPE_RGB_8, printer_.get(), TYPE_CMYK_8,
                                    INTENT_PERCEPTUAL, 0));
    fromInk_.reset(cmsCreateTransform(printer_.get(), TYPE_CMYK_8, picture_.get(), TYPE_RGB_8,
                                      INTENT_PERCEPTUAL, 0));
    toLab_.reset(cmsCreateTransform(picture_.get(), TYPE_RGB_8, lab_.get(), TYPE_Lab_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, 0));
    // What ink prints on the paper, the paper as white: the printer's own colours, unstretched.
    printedLab_.reset(cmsCreateTransform(printer_.get(), TYPE_CMYK_DBL, lab_.get(), TYPE_Lab_DBL,
                                         INTENT_RELATIVE_COLORIMETRIC, 0));
    ASSERT_NE(toInk_, nullptr);
    ASSERT_NE(fromInk_, nullptr);
    ASSERT_NE(toLab_, nullptr);
    ASSERT_NE(printedLab_, nullptr);
  }

  Cmyk Ink(Rgb rgb) const {
    Cmyk ink{};
    cmsDoTransform(toInk_.get(), &rgb, &ink, 1);
    return ink;
  }
  Rgb Screen(Cmyk ink) const {
    Rgb rgb{};
    cmsDoTransform(fromInk_.get(), &ink, &rgb, 1);
    return rgb;
  }
  cmsCIELab Lab(Rgb rgb) const {
    cmsCIELab lab{};
    cmsDoTransform(toLab_.get(), &rgb, &lab, 1);
    return lab;
  }
  // Coverages in percent, cyan, magenta, yellow, black.
  cmsCIELab Printed(std::array<double, 4> inkPercent) const {
    cmsCIELab lab{};
    cmsDoTransform(printedLab_.get(), inkPercent.data(), &lab, 1);
    return lab;
  }

  Profile picture_ = OpenBuilt("sRGB.icm");
  Profile printer_ = OpenBuilt("RAR711A2.VER");
  Profile lab_{cmsCreateLab4Profile(nullptr)};
  Transform toInk_, fromInk_, toLab_, printedLab_;
};

std::string Description(void* profile) {
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
  return text;
}

TEST_F(DefaultProfilesTest, PictureProfileIsRgbAndPrinterProfileIsCmykOutputOverLab) {
  EXPECT_EQ(Description(picture_.get()), "Vellumark sRGB");
  EXPECT_EQ(cmsGetColorSpace(picture_.get()), cmsSigRgbData);
  EXPECT_EQ(cmsGetDeviceClass(picture_.get()), cmsSigDisplayClass);

  EXPECT_EQ(cmsGetColorSpace(printer_.get()), cmsSigCmykData);
  EXPECT_EQ(cmsGetDeviceClass(printer_.get()), cmsSigOutputClass);
  EXPECT_EQ(cmsGetPCS(printer_.get()), cmsSigLabData);
  for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigBToA0Tag, cmsSigAToB1Tag, cmsSigBToA1Tag,
                              cmsSigAToB2Tag, cmsSigBToA2Tag}) {
    EXPECT_TRUE(cmsIsTag(printer_.get(), tag)) << std::hex << tag;
  }
  EXPECT_TRUE(cmsIsCLUT(printer_.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT));
  EXPECT_TRUE(cmsIsCLUT(printer_.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT));
}

// Colours the printer can reach: greys from black to white and moderately saturated colours of
// every hue family it prints well (its blues and purples are too weak for brighter ones).
constexpr std::array<Rgb, 29> kInGamut = {{
    {0, 0, 0},       {16, 16, 16},    {48, 48, 48},    {96, 96, 96},    {128, 128, 128},
    {160, 160, 160}, {208, 208, 208}, {240, 240, 240}, {255, 255, 255}, {200, 100, 100},
    {224, 176, 144}, {192, 128, 96},  {128, 96, 64},   {230, 200, 120}, {200, 200, 120},
    {100, 160, 80},  {96, 128, 96},   {60, 160, 200},  {96, 160, 160},  {128, 160, 192},
    {160, 128, 160}, {192, 96, 128},  {224, 128, 96},  {64, 96, 64},    {96, 64, 64},
    {240, 220, 80},  {160, 64, 64},   {112, 144, 176}, {80, 112, 144},
}};

// CIEDE2000 of 1.0 is about the smallest difference an observer notices side by side; the tables'
// interpolation and two 8-bit roundings stay below it for every colour inside the gamut.
constexpr double kMostRoundTripDe2000 = 1.0;

TEST_F(DefaultProfilesTest, InGamutColoursComeBackFromInkUnchanged) {
  for (const Rgb& rgb : kInGamut) {
    const Cmyk ink = Ink(rgb);
    const Rgb back = Screen(ink);
    const cmsCIELab before = Lab(rgb), after = Lab(back);
    EXPECT_LT(cmsCIE2000DeltaE(&before, &after, 1, 1, 1), kMostRoundTripDe2000)
        << int{rgb.r} << "," << int{rgb.g} << "," << int{rgb.b} << " came back as " << int{back.r}
        << "," << int{back.g} << "," << int{back.b} << " (dE76 " << cmsDeltaE(&before, &after)
        << ")";
  }
}

TEST_F(DefaultProfilesTest, WhiteTakesNoInkAndGreysDarkenSteadily) {
  const Cmyk white = Ink({255, 255, 255});
  EXPECT_EQ(white.c + white.m + white.y + white.k, 0);

  // Down the grey ramp black never decreases and the printed grey never gets lighter.
  int previousBlack = 0;
  double previousLightness = 101;
  for (int level = 255; level >= 0; --level) {
    const auto v = static_cast<std::uint8_t>(level);
    const Cmyk ink = Ink({v, v, v});
    const double lightness = Lab(Screen(ink)).L;
    EXPECT_GE(ink.k, previousBlack) << "grey " << level;
    EXPECT_LE(lightness, previousLightness + 0.25) << "grey " << level;
    previousBlack = ink.k;
    previousLightness = lightness;
  }
  EXPECT_GT(previousBlack, 240) << "black prints with (nearly) solid black toner";
}

TEST_F(DefaultProfilesTest, NoColourTakesMoreThanThreeHundredPercentInk) {
  constexpr int kLimit = 3 * 255 + 2;  // 300%, plus the rounding of four 8-bit channels
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        const Cmyk ink = Ink({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                              static_cast<std::uint8_t>(b)});
        ASSERT_LE(ink.c + ink.m + ink.y + ink.k, kLimit) << r << "," << g << "," << b;
      }
    }
  }
}

// The three colour toners over each other print a near-neutral dark, as real toner sets do, and
// the tint that balances them stays close to grey: the preview shows black as these three, so a
// cast here is a cast on every dark grey of the preview.
struct ColourTonerMix {
  const char* name;
  const char* key;  // of the measured colour in the test report
  std::array<double, 4> inkPercent;
  double lowestL, highestL;
  double mostAb;  // |a*| and |b*|
};

constexpr ColourTonerMix kColourTonerMixes[] = {
    {"cyan, magenta and yellow solid", "lab_c100_m100_y100", {100, 100, 100, 0}, 20, 30, 8},
    {"cyan 50, magenta 40, yellow 40", "lab_c50_m40_y40", {50, 40, 40, 0}, 0, 100, 10},
};

TEST_F(DefaultProfilesTest, ColourTonersTogetherPrintNearNeutral) {
  for (const ColourTonerMix& mix : kColourTonerMixes) {
    const cmsCIELab lab = Printed(mix.inkPercent);
    SCOPED_TRACE(::testing::Message() << mix.name << " prints L*a*b* " << lab.L << ", " << lab.a
                                      << ", " << lab.b);
    EXPECT_GE(lab.L, mix.lowestL);
    EXPECT_LE(lab.L, mix.highestL);
    EXPECT_LE(std::fabs(lab.a), mix.mostAb);
    EXPECT_LE(std::fabs(lab.b), mix.mostAb);
    RecordProperty(mix.key,
                   std::to_string(lab.L) + " " + std::to_string(lab.a) + " " + std::to_string(lab.b));
  }
}

}  // namespace
}  // namespace vm::colour
