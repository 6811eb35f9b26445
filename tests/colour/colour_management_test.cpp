#include "colour/colour_management.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_keys.h"
#include "support/test_support.h"

namespace vm::colour {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

const std::string kProfileDir = VELLUMARK_PROFILE_DIR;
const std::string kPictureProfile(kDefaultInputProfile);
const std::string kPrinterProfile(kDefaultOutputProfile);

// A loaded picture as the loader leaves it: RGBA pixels, then room for the fifth byte.
Bytes LoadedPicture(const std::vector<Rgba>& pixels) {
  Bytes image(pixels.size() * kInkPixelBytes, 0);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (std::size_t b = 0; b < 4; ++b) image[4 * i + b] = pixels[i][b];
  }
  return image;
}

// Every pixel a different colour and alpha, so a record in the wrong place shows.
std::vector<Rgba> Gradient(int count) {
  std::vector<Rgba> pixels;
  for (int i = 0; i < count; ++i) {
    pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 50),
                      static_cast<std::uint8_t>(255 - i * 3), static_cast<std::uint8_t>(i * 11)});
  }
  return pixels;
}

class ColourManagementTest : public ::testing::Test {
 protected:
  ColourManagementTest() {
    test::MakeFolder(dir_.file("user"));
    test::MakeFolder(program_);
    for (const std::string& name : {kPictureProfile, kPrinterProfile}) {
      test::WriteWholeFile(program_ + "/" + name, test::ReadWholeFile(kProfileDir + "/" + name));
    }
  }

  ProfilePaths Defaults() const { return ReadProfilePaths(files_, program_); }

  // The ink the library itself gives for each pixel, straight from the two profiles.
  Bytes LibraryInk(const std::vector<Rgba>& pixels) const {
    const ProfilePaths paths = Defaults();
    cmsHPROFILE in = cmsOpenProfileFromFile(paths.input.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(paths.output.c_str(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    Bytes ink(pixels.size() * 4);
    cmsDoTransform(t, pixels.data(), ink.data(), static_cast<cmsUInt32Number>(pixels.size()));
    cmsDeleteTransform(t);
    return ink;
  }

  void ExpectRecordsMatchLibrary(const Bytes& records, const std::vector<Rgba>& pixels) const {
    ASSERT_EQ(records.size(), pixels.size() * kInkPixelBytes);
    const Bytes ink = LibraryInk(pixels);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      for (std::size_t b = 0; b < 4; ++b) {
        ASSERT_EQ(records[i * kInkPixelBytes + b], ink[i * 4 + b]) << "pixel " << i;
      }
      ASSERT_EQ(records[i * kInkPixelBytes + kInkAlpha], pixels[i][3]) << "pixel " << i;
    }
  }

  test::TempDir dir_;
  std::string program_ = dir_.file("program");
  settings::SettingsFiles files_{dir_.file("user"), dir_.file("user"), nullptr};
};

TEST_F(ColourManagementTest, ProfilePathsComeFromTheSettingsWithBareNamesInTheProgramFolder) {
  using settings::key::kIcmProfileIn;
  using settings::key::kIcmProfileOut;
  struct Case {
    const char* in;
    const char* out;
    std::string wantIn, wantOut;
  };
  const Case cases[] = {
      {"", "", program_ + "/sRGB.icm", program_ + "/RAR711A2.VER"},
      {"/srv/profiles/Wide Gamut.icc", "", "/srv/profiles/Wide Gamut.icc",
       program_ + "/RAR711A2.VER"},
      {"", "mine.icm", program_ + "/sRGB.icm", program_ + "/mine.icm"},
      {"relative/in.icc", "/abs/out.icc", "relative/in.icc", "/abs/out.icc"},
  };
  for (const Case& c : cases) {
    settings::WriteUserSetting(files_, settings::section::kActive, kIcmProfileIn, c.in);
    settings::WriteUserSetting(files_, settings::section::kActive, kIcmProfileOut, c.out);
    const ProfilePaths paths = Defaults();
    EXPECT_EQ(paths.input, c.wantIn) << c.in;
    EXPECT_EQ(paths.output, c.wantOut) << c.out;
  }
  // A long stored path is read whole: cut short it would name another file.
  const std::string longPath = "/srv/" + std::string(300, 'p') + "/printer.icc";
  settings::WriteUserSetting(files_, settings::section::kActive, kIcmProfileOut, longPath);
  EXPECT_EQ(Defaults().output, longPath);
  // Without a program folder the bare defaults are left to the current folder.
  settings::WriteUserSetting(files_, settings::section::kActive, kIcmProfileIn, "");
  EXPECT_EQ(ReadProfilePaths(files_, "").input, "sRGB.icm");
}

TEST_F(ColourManagementTest, RecordsHoldTheLibrarysInkWithAlphaCarriedBeside) {
  // Three rows of four; the alpha values include fully transparent and fully opaque.
  const std::vector<Rgba> pixels = {
      {255, 255, 255, 255}, {0, 0, 0, 255},   {0, 255, 255, 128},   {200, 100, 100, 0},
      {255, 255, 255, 0},   {0, 0, 0, 1},     {128, 128, 128, 254}, {60, 160, 200, 77},
      {255, 0, 0, 200},     {0, 255, 0, 100}, {0, 0, 255, 50},      {240, 220, 80, 255},
  };
  Bytes image = LoadedPicture(pixels);
  std::vector<int> rowsReported;
  const InkTransformResult result =
      TransformToInk(image, 4, 3, Defaults(), [&](int rows) { rowsReported.push_back(rows); });

  ASSERT_EQ(result.status, InkTransformStatus::Converted) << result.error;
  ExpectRecordsMatchLibrary(image, pixels);
  EXPECT_EQ(rowsReported, (std::vector<int>{1, 2, 3}));

  auto record = [&](int i) { return &image[static_cast<std::size_t>(i) * kInkPixelBytes]; };
  // White paper takes no ink at all.
  for (int b = 0; b < 4; ++b) EXPECT_EQ(record(0)[b], 0) << b;
  // Black takes solid black toner and lots of ink in all.
  EXPECT_GT(record(1)[kBlack], 240);
  EXPECT_GT(record(1)[kCyan] + record(1)[kMagenta] + record(1)[kYellow] + record(1)[kBlack], 600);
  // Cyan is mostly cyan toner.
  EXPECT_GT(record(2)[kCyan], 80);
  EXPECT_GT(record(2)[kCyan],
            3 * std::max({record(2)[kMagenta], record(2)[kYellow], record(2)[kBlack]}));
}

TEST_F(ColourManagementTest, ThinPicturesAndAnyThreadCountGiveTheSameRecords) {
  struct Case {
    int width, height, threads;
  };
  // 1 x 1 and 1 x 20000; 300 x 700 is large enough to be split between threads, and 600 x 700
  // goes through in several bands of rows, the last one shorter; bands shared by threads are
  // larger, so 2100 x 2100 takes several of those.
  for (const Case& c : {Case{1, 1, 0}, Case{1, 20000, 0}, Case{20000, 1, 2}, Case{300, 700, 1},
                        Case{300, 700, 3}, Case{600, 700, 1}, Case{2100, 2100, 2}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.threads) + " threads");
    const std::vector<Rgba> pixels = Gradient(c.width * c.height);
    Bytes image = LoadedPicture(pixels);
    TransformOptions options;
    options.threads = c.threads;
    int lastRow = 0;
    const InkTransformResult result = TransformToInk(
        image, c.width, c.height, Defaults(), [&](int rows) { lastRow = rows; }, options);
    ASSERT_EQ(result.status, InkTransformStatus::Converted) << result.error;
    EXPECT_EQ(lastRow, c.height);
    ExpectRecordsMatchLibrary(image, pixels);
  }
}

// Writes a file that is not a usable profile for one side of the transforms.
struct BadProfileCase {
  const char* name;
  bool pictureSide;  // stands in for the picture profile, else for the printer profile
  std::function<void(const std::string& path, const std::string& programFolder)> make;
};

void SaveProfile(cmsHPROFILE profile, const std::string& path) {
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
  cmsCloseProfile(profile);
}

void SaveGreyProfile(const std::string& path, const std::string&) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma), path);
  cmsFreeToneCurve(gamma);
}

void SaveLabProfile(const std::string& path, const std::string&) {
  SaveProfile(cmsCreateLab4Profile(nullptr), path);
}

// The first `bytes` bytes of a good profile: its header and tag table, but not all the tags.
auto Truncated(const std::string& name, std::size_t bytes) {
  return [name, bytes](const std::string& path, const std::string& programFolder) {
    test::WriteWholeFile(path, test::ReadWholeFile(programFolder + "/" + name).substr(0, bytes));
  };
}

const BadProfileCase kBadProfiles[] = {
    {"missing picture profile", true, [](const std::string&, const std::string&) {}},
    {"missing printer profile", false, [](const std::string&, const std::string&) {}},
    {"text file as printer profile", false,
     [](const std::string& path, const std::string&) {
       test::WriteWholeFile(path, "This is not a colour profile.\n");
     }},
    {"truncated picture profile", true, Truncated(kPictureProfile, 300)},
    {"truncated printer profile", false, Truncated(kPrinterProfile, 4000)},
    {"grey profile as picture profile", true, SaveGreyProfile},
    {"grey profile as printer profile", false, SaveGreyProfile},
    {"Lab profile as picture profile", true, SaveLabProfile},
    {"Lab profile as printer profile", false, SaveLabProfile},
    // Read before the library sees them: a pipe would block the open, a huge file fill memory.
    {"pipe as picture profile", true,
     [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"folder as printer profile", false,
     [](const std::string& path, const std::string&) { test::MakeFolder(path); }},
    {"file of 65 MiB as printer profile", false,
     [](const std::string& path, const std::string& programFolder) {
       test::WriteWholeFile(path, test::ReadWholeFile(programFolder + "/" + kPrinterProfile));
       ASSERT_EQ(truncate(path.c_str(), off_t{65} << 20), 0);  // sparse: costs no disk
     }},
};

TEST_F(ColourManagementTest, UnusableProfilesMakeNoTransformAndPrintNothing) {
  const std::vector<Rgba> pixels = Gradient(6);
  for (const BadProfileCase& c : kBadProfiles) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir_.file(std::string(c.name) + ".icc");
    c.make(bad, program_);
    ProfilePaths paths = Defaults();
    (c.pictureSide ? paths.input : paths.output) = bad;

    testing::internal::CaptureStderr();
    Bytes image = LoadedPicture(pixels);
    const InkTransformResult result = TransformToInk(image, 3, 2, paths);
    const Bytes records(6 * kInkPixelBytes, 9);
    Bytes screen = records;
    std::string screenError;
    const bool converted = InkToScreen(screen, 3, 2, paths, &screenError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(result.status, InkTransformStatus::NoTransform);
    EXPECT_TRUE(image.empty()) << "the picture counts as not loaded";
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(converted);
    EXPECT_EQ(screen, records) << "the preview buffer stays as it was";
    EXPECT_FALSE(screenError.empty());
    EXPECT_EQ(UnusableProfiles(paths), std::vector<std::string>{bad}) << "the one to blame";
  }
  EXPECT_TRUE(UnusableProfiles(Defaults()).empty());
}

TEST_F(ColourManagementTest, TheLibrarysOwnReportIsReturned) {
  ProfilePaths paths = Defaults();
  paths.output = dir_.file("gone.VER");
  Bytes image = LoadedPicture(Gradient(1));
  const InkTransformResult result = TransformToInk(image, 1, 1, paths);
  EXPECT_NE(result.error.find("gone.VER"), std::string::npos) << result.error;
}

TEST_F(ColourManagementTest, MemoryLimitStopsAtTheAlphaOrTheInkBuffer) {
  constexpr int kWidth = 8, kHeight = 5;
  constexpr std::uint64_t kPixels = kWidth * kHeight;
  struct Case {
    std::uint64_t limitBytes;
    InkTransformStatus want;
  };
  // The records take 5 bytes a pixel, the alpha buffer 1 more and the ink buffer 4 more.
  const Case cases[] = {
      {6 * kPixels - 1, InkTransformStatus::AlphaMemoryFailed},
      {6 * kPixels, InkTransformStatus::InkMemoryFailed},
      {10 * kPixels - 1, InkTransformStatus::InkMemoryFailed},
      {10 * kPixels, InkTransformStatus::Converted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limitBytes);
    Bytes image = LoadedPicture(Gradient(kWidth * kHeight));
    TransformOptions options;
    options.memoryLimitBytes = c.limitBytes;
    EXPECT_EQ(TransformToInk(image, kWidth, kHeight, Defaults(), {}, options).status, c.want);
    EXPECT_EQ(image.empty(), c.want != InkTransformStatus::Converted);
  }
}

TEST_F(ColourManagementTest, PicturesWithoutPixelsOrWithAShortBufferAreRefused) {
  struct Case {
    int width, height;
    std::size_t bytes;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{-3, 2, 40}, Case{4, 4, 4 * 16 - 1}}) {
    Bytes image(c.bytes, 7);
    const InkTransformResult result = TransformToInk(image, c.width, c.height, Defaults());
    EXPECT_EQ(result.status, InkTransformStatus::NoTransform) << c.width << " x " << c.height;
    EXPECT_TRUE(image.empty());
  }
  Bytes records(3 * kInkPixelBytes - 1, 0);
  EXPECT_FALSE(InkToScreen(records, 3, 1, Defaults()));
  EXPECT_EQ(records.size(), 3 * kInkPixelBytes - 1);
}

TEST_F(ColourManagementTest, InkRecordsBecomeBlueGreenRedWithAZeroFourthByte) {
  // Paper white, solid black on all four toners, and the ink the picture profile gives a muted
  // red, which must come back as that red in blue-green-red order. Alpha bytes are not read.
  Bytes red = LoadedPicture({{200, 100, 100, 255}});
  ASSERT_EQ(TransformToInk(red, 1, 1, Defaults()).status, InkTransformStatus::Converted);
  ASSERT_EQ(red.size(), kInkPixelBytes);
  Bytes records(3 * kInkPixelBytes, 0);
  std::fill(records.begin() + 5, records.begin() + 10, 255);
  std::copy(red.begin(), red.end(), records.begin() + 10);

  ASSERT_TRUE(InkToScreen(records, 3, 1, Defaults()));
  ASSERT_EQ(records.size(), 12u);
  for (int b = 0; b < 3; ++b) EXPECT_GE(records[b], 250) << "white, byte " << b;
  for (int b = 4; b < 7; ++b) EXPECT_LE(records[b], 20) << "black, byte " << b;
  EXPECT_NEAR(records[8], 100, 3);   // blue
  EXPECT_NEAR(records[9], 100, 3);   // green
  EXPECT_NEAR(records[10], 200, 3);  // red
  for (int pixel = 0; pixel < 3; ++pixel) EXPECT_EQ(records[pixel * 4 + 3], 0) << pixel;
}

TEST_F(ColourManagementTest, ATallThinStripConvertsToTheScreen) {
  constexpr int kHeight = 20000;
  Bytes records(kHeight * kInkPixelBytes, 0);
  for (int i = 0; i < kHeight; ++i) records[i * kInkPixelBytes + kCyan] = 255;
  ASSERT_TRUE(InkToScreen(records, 1, kHeight, Defaults()));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kHeight) * 4);
  for (int i = 0; i < kHeight; i += 997) {
    // Solid cyan on screen: far more blue and green than red.
    EXPECT_GT(records[i * 4] - records[i * 4 + 2], 100) << i;
    EXPECT_EQ(records[i * 4 + 3], 0) << i;
  }
}

// Ink records that walk every ink through its range, alone and together, and a spread of
// mixtures in between, including the table's nodes and the values just beside them.
Bytes InkSweep() {
  Bytes records;
  auto add = [&](int c, int m, int y, int k) {
    records.insert(records.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m),
                                   static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(k), 255});
  };
  for (int v = 0; v < 256; ++v) {
    add(v, 0, 0, 0);
    add(0, v, 0, 0);
    add(0, 0, v, 0);
    add(0, 0, 0, v);
    add(v, v, v, 0);
    add(v, 255 - v, (v * 7) % 256, (v * 3) % 256);
  }
  std::uint32_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    add(seed >> 24, (seed >> 16) & 0xFF, (seed >> 8) & 0xFF, (seed >> 3) & 0xFF);
  }
  return records;
}

TEST_F(ColourManagementTest, TheKeptScreenTableMatchesTheLibraryWithinALevelOrTwo) {
  const Bytes sweep = InkSweep();
  const int count = static_cast<int>(sweep.size() / kInkPixelBytes);
  Bytes library = sweep;
  ASSERT_TRUE(InkToScreen(library, count, 1, Defaults()));
  ScreenTransformCache cache;
  Bytes table = sweep;
  ASSERT_TRUE(cache.inkToScreen(table, count, 1, Defaults()));
  ASSERT_EQ(table.size(), library.size());
  int worst = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i % 4 == 3) {
      EXPECT_EQ(table[i], 0) << i;
      continue;
    }
    worst = std::max(worst, std::abs(table[i] - library[i]));
  }
  EXPECT_LE(worst, 3);
  // Kept: the same records again give the same pixels.
  Bytes again = sweep;
  ASSERT_TRUE(cache.inkToScreen(again, count, 1, Defaults()));
  EXPECT_EQ(again, table);
}

TEST_F(ColourManagementTest, TheKeptScreenTableFollowsAProfileReplacedUnderItsName) {
  Bytes records(kInkPixelBytes, 0);
  records[kMagenta] = 200;  // a strong red on screen
  ScreenTransformCache cache;
  Bytes first = records;
  ASSERT_TRUE(cache.inkToScreen(first, 1, 1, Defaults()));

  // The picture profile becomes one whose red primary is green: the same ink shows otherwise.
  cmsCIExyY white{0.3127, 0.3290, 1.0};
  cmsCIExyYTRIPLE primaries{{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE swapped = cmsCreateRGBProfile(&white, &primaries, curves);
  ASSERT_TRUE(cmsSaveProfileToFile(swapped, Defaults().input.c_str()));
  cmsCloseProfile(swapped);
  cmsFreeToneCurve(gamma);

  Bytes second = records;
  ASSERT_TRUE(cache.inkToScreen(second, 1, 1, Defaults()));
  Bytes direct = records;
  ASSERT_TRUE(InkToScreen(direct, 1, 1, Defaults()));
  EXPECT_NE(second, first);
  for (int b = 0; b < 3; ++b) EXPECT_NEAR(second[b], direct[b], 3) << b;

  // A missing profile: no table, and nothing pretends otherwise.
  ProfilePaths missing = Defaults();
  missing.output += ".gone";
  Bytes none = records;
  std::string error;
  EXPECT_FALSE(cache.inkToScreen(none, 1, 1, missing, &error));
  EXPECT_EQ(none, records);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vm::colour
