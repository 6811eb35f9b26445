// Every kind of job rendered as the printer would put it on paper: Ghostscript's separation
// device at the resolution that makes one image pixel one device pixel. Each separation must be
// 255 minus our toner plane, byte for byte, every copy where the job's own arithmetic puts it,
// and nothing anywhere else; and the interpreter must report no error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "colour/plane_conversion.h"
#include "job/job_writer.h"
#include "platform/decimal_text.h"
#include "support/ghostscript_render.h"
#include "support/whole_job.h"

namespace vm::job {
namespace {

constexpr int kWidth = 60, kHeight = 40;  // the picture, pixels

// Inks that vary in every pixel, with a transparent corner and a half-transparent pixel, so
// white mode leaves white out where it should.
colour::InkGrid Picture() {
  colour::InkGrid grid;
  grid.width = kWidth;
  grid.height = kHeight;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int alpha = (x < 10 && y < 10) ? 0 : (x == 40 && y == 30) ? 120 : 255;
      for (const int ink : {20 + 3 * x, 250 - 5 * y, x * y % 256, (x + y) % 3 * 60, alpha}) {
        grid.pixels.push_back(static_cast<std::uint8_t>(ink));
      }
    }
  }
  return grid;
}

colour::PlaneImage Planes(bool blackMode) {
  colour::PlaneOptions options;
  options.blackMode = blackMode;
  if (!blackMode) {
    options.thresholdOn = options.printWhite = options.printCmy = true;
    options.whiteDensityPercent = 100;
    options.addWhitePercent = 60;
  }
  colour::InkGrid grid = Picture();
  return colour::ConvertToPlanes(grid, options);
}

struct Sheet {
  const char* name;
  int width, height;  // points
};
constexpr Sheet kA4{"A4", 595, 842};
constexpr Sheet kLetter{"Letter 8.5*11\" 216*279mm", 612, 792};
constexpr Sheet kA4bc{"A4BC 220*320mm", 612, 907};
constexpr Sheet kUserPaper{"My labels", 500, 700};

struct RenderCase {
  const char* what;
  bool blackMode;
  Sheet sheet;
  CopyArrangement copies;
  int originX, originY;  // points
  int gapXPoints, gapYPoints;  // the gaps after any shrinking
};

// The number after `key` in the job text, "/cols 45 def" -> 45.
double NumberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return 0;
  const std::size_t start = text.find_first_not_of(' ', at + key.size());
  const std::size_t end = text.find_first_of(" \r", start);
  return platform::ParseDecimal(text.substr(start, end - start)).value_or(0);
}

// The last two numbers on the line that ends in `suffix`: " 87 187 translate" -> {87, 187}.
std::pair<double, double> PairBefore(const std::string& text, const std::string& suffix) {
  const std::size_t end = text.find(suffix);
  EXPECT_NE(end, std::string::npos) << suffix;
  if (end == std::string::npos) return {-1, -1};
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = text.rfind('\n', end) + 1; i <= end; ++i) {
    if (i == end || text[i] == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += text[i];
    }
  }
  if (words.size() < 2) return {-1, -1};
  return {platform::ParseDecimal(words[words.size() - 2]).value_or(-1),
          platform::ParseDecimal(words.back()).value_or(-1)};
}

// The composed image as the printer should get it, from the planes and the gaps alone:
// copies (W + gap) apart, zeros between and after them.
std::vector<std::uint8_t> ExpectedRun(const colour::PlaneImage& planes, int run, int cols,
                                      int rows, int across, int down, int gapX, int gapY) {
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(cols) * rows, 0);
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      for (int y = 0; y < planes.height; ++y) {
        for (int x = 0; x < planes.width; ++x) {
          const int col = i * (planes.width + gapX) + x, row = j * (planes.height + gapY) + y;
          expected[static_cast<std::size_t>(row) * cols + col] =
              planes.bytes[(static_cast<std::size_t>(y) * 5 + run) * planes.width + x];
        }
      }
    }
  }
  return expected;
}

// Whether the separation holds 255 - expected at (left, top) and 255 everywhere else.
bool SeparationMatches(const test::Separation& separation, const std::vector<std::uint8_t>& run,
                       int cols, int rows, int left, int top) {
  for (int y = 0; y < separation.height; ++y) {
    for (int x = 0; x < separation.width; ++x) {
      const bool inside = x >= left && x < left + cols && y >= top && y < top + rows;
      const int ink = inside ? run[static_cast<std::size_t>(y - top) * cols + (x - left)] : 0;
      if (separation.at(x, y) != 255 - ink) return false;
    }
  }
  return true;
}

void RenderAndCompare(const RenderCase& test) {
  SCOPED_TRACE(test.what);
  const colour::PlaneImage planes = Planes(test.blackMode);
  ASSERT_EQ(planes.width, kWidth);
  colour::PlaneImage consumed = planes;
  ImageJobSettings settings;
  settings.caption = "Vellumark F - render.png";
  settings.created = {2026, 3, 6, 9, 5, 7};
  settings.sheet.trayTexts = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  settings.sheet.trayText = "AUTO";
  settings.sheet.paperName = test.sheet.name;
  settings.sheet.paperWidth = test.sheet.width;
  settings.sheet.paperHeight = test.sheet.height;
  settings.sheet.printerModel = "V711IR";
  settings.sheet.mediaPosition = 20;
  settings.sheet.colourSet = test.blackMode;
  settings.copies = test.copies;
  settings.originX = test.originX;
  settings.originY = test.originY;
  JobPieces job;
  ASSERT_EQ(BuildImageJob(consumed, settings, job), JobResult::Written);
  const std::string head(View(job.head));

  // The job's own arithmetic: its size lines, its gaps in pixels at the horizontal density.
  const int cols = static_cast<int>(NumberAfter(head, "\n/cols "));
  const int rows = static_cast<int>(NumberAfter(head, "\n/rows "));
  const auto [scaleX, scaleY] = PairBefore(head, " scale\r\nlevel2 {");
  const auto [tx, ty] = PairBefore(head, " translate\r\n");
  const auto across = test.copies.across, down = test.copies.down;
  // Gaps in whole pixels at the density across, both ways.
  const double copyWidth = test.copies.copyWidth;
  const int gapX = static_cast<int>(std::trunc(double{kWidth} * test.gapXPoints / copyWidth));
  const int gapY = static_cast<int>(std::trunc(double{kWidth} * test.gapYPoints / copyWidth));
  ASSERT_EQ(cols, kWidth * across + 2 + gapX * (across - 1));
  ASSERT_EQ(rows, kHeight * down + 2 + gapY * (down - 1));
  EXPECT_EQ(tx, std::max(0, test.originX - 13));  // the origin lies 13 points in
  EXPECT_EQ(ty, std::max(0, test.originY - 13));
  ASSERT_FLOAT_EQ(scaleX, test.copies.copyWidth * across + test.gapXPoints * (across - 1));

  // One image pixel to one device pixel.
  test::RenderRequest request;
  const std::string bytes = WholeJob(job);
  request.job = bytes;
  request.xDpi = 72.0 * cols / scaleX;
  request.yDpi = 72.0 * rows / scaleY;
  request.pageWidthPoints = test.sheet.width;
  request.pageHeightPoints = test.sheet.height;
  const test::RenderResult result = test::RenderSeparations(request);
  ASSERT_TRUE(result.ran) << result.output;
  EXPECT_FALSE(result.reportedError) << result.output;
  EXPECT_NE(result.output.find("%%[LastPage]%%"), std::string::npos) << result.output;

  // The job's origin: 12.99968 points in and 13 below the top edge, y counted downwards from
  // it. An image edge lands on the device pixel boundary nearest to it; only a position
  // half-way between two may land on either.
  const auto [originX, originTop] = PairBefore(head, " ] def\r\n\r\n%%EndSetup");
  const int deviceHeight = result.cyan.height;
  const double left = (originX + tx) * request.xDpi / 72.0;
  const double top = deviceHeight - (originTop - ty) * request.yDpi / 72.0;
  const auto candidates = [](double edge) {
    std::vector<int> places{static_cast<int>(std::lround(edge))};
    if (std::fabs(edge - std::floor(edge) - 0.5) < 0.01) {
      places = {static_cast<int>(std::floor(edge)), static_cast<int>(std::ceil(edge))};
    }
    return places;
  };
  const test::Separation* separations[] = {&result.cyan, &result.magenta, &result.yellow,
                                           &result.black};
  bool found = false;
  for (const int y : candidates(top)) {
    for (const int x : candidates(left)) {
      bool all = true;
      for (int run = 0; run < 4 && all; ++run) {
        all = SeparationMatches(*separations[run],
                                ExpectedRun(planes, run, cols, rows, across, down, gapX, gapY),
                                cols, rows, x, y);
      }
      found = found || all;
    }
  }
  EXPECT_TRUE(found) << "the planes are not at (" << left << ", " << top << ")";
}

TEST(JobRender, EverySeparationIsItsTonerPlaneWhereTheJobPutsIt) {
  const RenderCase cases[] = {
      {"white mode, one copy, A4", false, kA4, {1, 1, 70, 50, 0, 0, 560, 800}, 262, 396, 0, 0},
      {"black mode, one copy, A4", true, kA4, {1, 1, 70, 50, 0, 0, 560, 800}, 30, 40, 0, 0},
      {"white mode, 3 x 2 copies with gaps, Letter", false, kLetter,
       {3, 2, 70, 50, 20, 31, 580, 760}, 40, 60, 20, 31},
      {"black mode, 3 x 2 copies with gaps, custom size", true, kA4bc,
       {3, 2, 70, 50, 10, 40, 580, 870}, 100, 100, 10, 40},
      // 3 x 150 + 2 x 40 = 530 points in 500: the gap shrinks to round(40 - 30 / 2 - 1) = 24.
      {"white mode, a gap that had to shrink, user paper", false, kUserPaper,
       {3, 1, 150, 107.1428f, 40, 0, 500, 670}, 13, 13, 24, 0},
  };
  for (const RenderCase& test : cases) RenderAndCompare(test);
}

TEST(JobRender, TheBlankPageIsEmptyAndItsTailIsReadAsPostScript) {
  SheetFeatures sheet;
  sheet.trayTexts = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  sheet.paperName = "A4";
  sheet.paperWidth = 595;
  sheet.paperHeight = 842;
  sheet.copies = 2;
  const std::string bytes = WholeJob(BuildBlankJob({2026, 3, 6, 9, 5, 7}, sheet));
  test::RenderRequest request;
  request.job = bytes;
  const test::RenderResult result = test::RenderSeparations(request);
  ASSERT_TRUE(result.ran) << result.output;
  EXPECT_FALSE(result.reportedError) << result.output;
  // The last lines of the tail ran: the image took exactly its data and no more.
  EXPECT_NE(result.output.find("%%[LastPage]%%"), std::string::npos) << result.output;
  for (const test::Separation* separation :
       {&result.cyan, &result.magenta, &result.yellow, &result.black}) {
    EXPECT_EQ(std::count(separation->bytes.begin(), separation->bytes.end(), 255),
              static_cast<long>(separation->bytes.size()));
  }
}

// The guards of the feature blocks catch what a printer lacks, and only that: a broken line
// outside them still fails the job for everyone to see.
TEST(JobRender, OnlyFeatureBlocksSwallowErrors) {
  colour::PlaneImage planes = Planes(false);
  ImageJobSettings settings;
  settings.sheet.paperName = "A4";
  settings.sheet.paperWidth = 595;
  settings.sheet.paperHeight = 842;
  settings.copies = {1, 1, 70, 50, 0, 0, 560, 800};
  JobPieces job;
  ASSERT_EQ(BuildImageJob(planes, settings, job), JobResult::Written);
  const std::string good = WholeJob(job);
  const auto renderWith = [&good](const std::string& from, const std::string& to) {
    std::string bytes = good;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    test::RenderRequest request;
    request.job = bytes;
    return test::RenderSeparations(request);
  };
  const test::RenderResult inBlock =
      renderWith(" globaldict /ZR@_Overlay 0 put", " globaldict /ZR@_Overlay 0 put nosuchproc");
  EXPECT_TRUE(inBlock.ran) << inBlock.output;
  EXPECT_FALSE(inBlock.reportedError) << inBlock.output;
  const test::RenderResult outside =
      renderWith("mysetup concat colspRefresh", "mysetup concat colspRefresh nosuchproc");
  EXPECT_TRUE(outside.reportedError) << outside.output;
  EXPECT_NE(outside.output.find("nosuchproc"), std::string::npos) << outside.output;
  EXPECT_NE(outside.output.find("%%[ Error: undefined; OffendingCommand: nosuchproc ]%%"),
            std::string::npos)
      << outside.output;
}

}  // namespace
}  // namespace vm::job
