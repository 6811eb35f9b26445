// The job writer's own arithmetic and text: number forms, composing the copies, the pieces it
// hands over and what it refuses. What the job puts on paper is proved by rendering it
// (job_render_test.cpp); its exact bytes by the reference jobs (job_golden_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "job/job_numbers.h"
#include "job/job_writer.h"
#include "support/test_support.h"

namespace vm::job {
namespace {

std::string Text(const ByteSink& sink) { return std::string(View(sink)); }

TEST(JobNumbers, SignBlankInFrontOfValuesOfZeroOrMore) {
  EXPECT_EQ(SignedInteger(5), " 5");
  EXPECT_EQ(SignedInteger(0), " 0");
  EXPECT_EQ(SignedInteger(-3), "-3");
  const struct {
    float value;
    const char* text;
  } singles[] = {
      {33.5f, " 33.5"},         {33.45f, " 33.45"},      {148.0f, " 148"},
      {0.0f, " 0"},             {-0.0f, " 0"},           {-0.5f, "-0.5"},
      {0.1f, " 0.1"},           {2.0f / 3.0f, " 0.6666667"}, {1234567.0f, " 1234567"},
      {12345678.0f, " 12345680"}, {0.00001234f, " 0.00001234"}, {595.27563f, " 595.2756"},
  };
  for (const auto& single : singles) {
    EXPECT_EQ(SignedSingle(single.value), single.text) << single.value;
  }
}

CopyArrangement Copies(int across, int down, float width, float height, int gapX, int gapY,
                       float printableWidth, float printableHeight) {
  return {across, down, width, height, gapX, gapY, printableWidth, printableHeight};
}

TEST(ComposedImagePlan, OneCopyAddsTwoZeroColumnsAndRowsAndIgnoresTheGapRules) {
  // Wider and taller than the printable area, with gaps: a single copy is never shrunk.
  const auto image = PlanComposedImage(100, 50, Copies(1, 1, 600, 300, 14, 14, 500, 200));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cols, 102);
  EXPECT_EQ(image->rows, 52);
  EXPECT_EQ(image->scaleX, 600.0f);
  EXPECT_EQ(image->scaleY, 300.0f);
  EXPECT_EQ(image->gapX, 14);
}

TEST(ComposedImagePlan, GapsInPixelsUseTheHorizontalDensityAndDropTheFraction) {
  // 40 pixels over 100 points: a 14-point gap is 5.6 pixels, 5 whole ones, down as well as
  // across even though the copy is 20 pixels over 80 points down.
  const auto image = PlanComposedImage(40, 20, Copies(3, 2, 100, 80, 14, 14, 1000, 1000));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->gapXPixels, 5);
  EXPECT_EQ(image->gapYPixels, 5);
  EXPECT_EQ(image->cols, 40 * 3 + 2 + 5 * 2);
  EXPECT_EQ(image->rows, 20 * 2 + 2 + 5);
  EXPECT_EQ(image->scaleX, 100.0f * 3 + 14 * 2);
  EXPECT_EQ(image->scaleY, 80.0f * 2 + 14);
}

TEST(ComposedImagePlan, GapsShrinkWhenTheCopiesRunPastThePrintableArea) {
  // Across: 3 x 100 + 2 x 20 = 340 points, 10 over 330: the gap becomes
  // round(20 - 10 / 2 - 1) = 14. Down: 2 x 100 + 20 = 220, 10 over 210: the vertical rule takes
  // one more point, round(20 + (210 - 220 - 1) / 1 - 1) = 8.
  const auto image = PlanComposedImage(100, 100, Copies(3, 2, 100, 100, 20, 20, 330, 210));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->gapX, 14);
  EXPECT_EQ(image->gapY, 8);
  EXPECT_EQ(image->gapXPixels, 14);
  EXPECT_EQ(image->gapYPixels, 8);
  EXPECT_EQ(image->cols, 300 + 2 + 14 * 2);
  EXPECT_EQ(image->rows, 200 + 2 + 8);
  EXPECT_EQ(image->scaleX, 328.0f);
  EXPECT_EQ(image->scaleY, 208.0f);
}

TEST(ComposedImagePlan, HalfPointGapsRoundToEven) {
  // 2 copies of 100 points with a 10-point gap in 199.5: round(10 - 10.5 - 1) = round(-1.5) = -2.
  const auto image = PlanComposedImage(100, 100, Copies(2, 1, 100, 100, 10, 0, 199.5f, 500));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->gapX, -2);
  EXPECT_EQ(image->cols, 200 + 2 - 2);
}

TEST(ComposedImagePlan, TheSizeLimitHoldsExactlyAndWithoutOverflow) {
  // 5 x cols x rows can never equal 2^30; the largest image below it is accepted and the
  // smallest above it refused.
  const auto largest = PlanComposedImage(17895695, 10, Copies(1, 1, 10, 10, 0, 0, 10, 10));
  ASSERT_TRUE(largest);
  EXPECT_EQ(5LL * largest->cols * largest->rows, 1'073'741'820);
  EXPECT_FALSE(PlanComposedImage(42949671, 3, Copies(1, 1, 10, 10, 0, 0, 10, 10)));
  // Products far beyond 64 bits.
  EXPECT_FALSE(PlanComposedImage(2'000'000'000, 2'000'000'000,
                                 Copies(99, 99, 10, 10, 0, 0, 1e9f, 1e9f)));
}

TEST(ComposedImagePlan, RefusesWhatCannotBeComposed) {
  EXPECT_FALSE(PlanComposedImage(0, 10, Copies(1, 1, 10, 10, 0, 0, 100, 100)));
  EXPECT_FALSE(PlanComposedImage(10, 0, Copies(1, 1, 10, 10, 0, 0, 100, 100)));
  EXPECT_FALSE(PlanComposedImage(10, 10, Copies(1, 1, 0, 10, 0, 0, 100, 100)));
  // Three copies of 100 points in 50: the shrunk gap would put each copy before its left
  // neighbour, outside the image.
  EXPECT_FALSE(PlanComposedImage(100, 100, Copies(3, 1, 100, 100, 0, 0, 50, 500)));
  // A vanishing copy width makes the gap in pixels endless.
  EXPECT_FALSE(PlanComposedImage(100, 100, Copies(2, 1, 1e-30f, 100, 14, 0, 1e9f, 500)));
}

// One copy of 2 x 2 pixels whose runs hold their own number: row r, run p, pixel x is
// 100 r + 10 p + x + 1 (the fifth run as well, which the conversion leaves zero).
std::vector<std::uint8_t> NumberedPlanes() {
  std::vector<std::uint8_t> planes;
  for (int row = 0; row < 2; ++row) {
    for (int run = 0; run < kRunsPerRow; ++run) {
      for (int x = 0; x < 2; ++x) {
        planes.push_back(static_cast<std::uint8_t>(100 * row + 10 * run + x + 1));
      }
    }
  }
  return planes;
}

TEST(ComposeCopies, EachCopyLandsAfterItsNeighbourAndItsGapAndEverythingElseIsZero) {
  // 2 x 2 copies of 2 x 2 pixels with one pixel between them: 2 x 2 + 2 + 1 = 7 columns and
  // rows.
  const CopyArrangement copies = Copies(2, 2, 2, 2, 1, 1, 100, 100);
  const auto image = PlanComposedImage(2, 2, copies);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->cols, 7);
  ASSERT_EQ(image->rows, 7);
  const std::vector<std::uint8_t> planes = NumberedPlanes();
  std::vector<int> percents;
  const std::vector<std::uint8_t> composed =
      ComposeCopies(planes.data(), 2, 2, copies, *image, [&](int percent) {
        percents.push_back(percent);
      });
  ASSERT_EQ(composed.size(), 7u * 7u * 5u);
  for (int row = 0; row < 7; ++row) {
    for (int run = 0; run < 5; ++run) {
      for (int col = 0; col < 7; ++col) {
        // Copies start at columns 0 and 3, rows 0 and 3.
        const int sourceRow = row % 3, sourceCol = col % 3;
        const bool inCopy = row < 6 && col < 6 && sourceRow < 2 && sourceCol < 2;
        const int expected = inCopy ? 100 * sourceRow + 10 * run + sourceCol + 1 : 0;
        EXPECT_EQ(composed[(static_cast<std::size_t>(row) * 5 + run) * 7 + col], expected)
            << "row " << row << " run " << run << " column " << col;
      }
    }
  }
  EXPECT_EQ(percents, (std::vector<int>{50, 50, 100, 100}));  // per source row and copy row
}

colour::PlaneImage Planes(int width, int height) {
  colour::PlaneImage planes;
  planes.width = width;
  planes.height = height;
  planes.bytes.assign(static_cast<std::size_t>(width) * height * kRunsPerRow, 7);
  return planes;
}

ImageJobSettings A4Settings() {
  ImageJobSettings settings;
  settings.caption = "Vellumark - photo.png";
  settings.created = {2026, 3, 6, 9, 5, 7};
  settings.sheet.paperName = "A4";
  settings.sheet.paperWidth = 595;
  settings.sheet.paperHeight = 842;
  settings.sheet.trayTexts = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  settings.sheet.trayText = "AUTO";
  settings.copies = Copies(1, 1, 72, 36, 0, 0, 560, 800);
  settings.originX = 100;
  settings.originY = 200;
  return settings;
}

// The lines of a job text, each with its ending: "\r\n", "\n" or none for the last.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

TEST(ImageJob, HandsOverTheComposedImageAsTheDataAndUsesThePlanesUp) {
  colour::PlaneImage planes = Planes(10, 4);
  JobPieces job;
  std::vector<int> percents;
  ASSERT_EQ(BuildImageJob(planes, A4Settings(), job, [&](int p) { percents.push_back(p); }),
            JobResult::Written);
  EXPECT_TRUE(planes.bytes.empty());
  EXPECT_EQ(job.data.size(), 12u * 6u * 5u);
  const std::string head = Text(job.head);
  EXPECT_TRUE(head.starts_with("%!PS-Adobe-3.0\r\n%%Title: Vellumark - photo.png\r\n"));
  EXPECT_TRUE(head.ends_with("\r\ncurrentdict end\r\nbeginimage\r\n"));
  EXPECT_NE(head.find("\r\n/rows 6 def\r\n/cols 12 def\r\n 87 187 translate\r\n 72 36 scale\r\n"),
            std::string::npos);
  EXPECT_NE(head.find("\r\n/picstr5 12 string def\r\n/_rowpadstr 12 string def\r\n"),
            std::string::npos);
  EXPECT_NE(head.find("%%CreationDate: 03-06-2026 09:05:07\r\n"), std::string::npos);
  const std::string tail = Text(job.tail);
  EXPECT_TRUE(tail.starts_with("\r\ngrestore end % Image Trailer grestore\r\n"));
  EXPECT_TRUE(tail.ends_with("%%EOF\r\n\x1b%-12345X\x1b%-12345X@PJL EOJ\r\n"));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_NE(std::find(percents.begin(), percents.end(), 25), percents.end());
  EXPECT_NE(std::find(percents.begin(), percents.end(), 75), percents.end());
}

TEST(ImageJob, EveryLineEndsInCrLfSaveTheScaleLineAndTheGlobalSettings) {
  colour::PlaneImage planes = Planes(3, 3);
  JobPieces job;
  ASSERT_EQ(BuildImageJob(planes, A4Settings(), job), JobResult::Written);
  const std::string text = Text(job.head) + Text(job.tail);
  for (const std::string& line : LinesOf(text)) {
    if (line == "600 72 div 600 72 div scale\n" || line == "\n") continue;
    ASSERT_TRUE(line.ends_with("\r\n")) << "[" << line << "]";
    EXPECT_EQ(line.find('\r'), line.size() - 2) << "[" << line << "]";
  }
  // Exactly one bare line feed per global setting line (CR LF LF) and one after the scale line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') - std::count(text.begin(), text.end(), '\r'),
            4);
  EXPECT_NE(text.find("globaldict /ZR@NupNumber 1 put \r\n\nglobaldict /ZR@Orientation 0 put "
                      "\r\n\nglobaldict /ZR@ColorMono 2 put \r\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n600 72 div 600 72 div scale\ngsave %% Print PostScript gsave\r\n"),
            std::string::npos);
}

TEST(ImageJob, TitleAndTranslation) {
  const struct {
    std::string caption;
    int originX, originY;
    std::string titleLine, translateLine;
  } cases[] = {
      {"Vellumark F - photo.png", 100, 200, "%%Title: photo.png\r\n", " 87 187 translate\r\n"},
      {"Vellumark F - a Vellumark F - b", 13, 14, "%%Title: a b\r\n", " 0 1 translate\r\n"},
      {"Vellumark - photo.png", 5, 5, "%%Title: Vellumark - photo.png\r\n", " 0 0 translate\r\n"},
      {"", 0, 0, "%%Title: \r\n", " 0 0 translate\r\n"},
      // A file name holding line breaks stays on the title line.
      {"Vellumark F - two\r\nlines\f.png", 20, 20, "%%Title: two  lines .png\r\n",
       " 7 7 translate\r\n"},
  };
  for (const auto& test : cases) {
    ImageJobSettings settings = A4Settings();
    settings.caption = test.caption;
    settings.originX = test.originX;
    settings.originY = test.originY;
    colour::PlaneImage planes = Planes(2, 2);
    JobPieces job;
    ASSERT_EQ(BuildImageJob(planes, settings, job), JobResult::Written);
    const std::string head = Text(job.head);
    EXPECT_NE(head.find("\r\n" + test.titleLine), std::string::npos) << test.caption;
    EXPECT_NE(head.find("\r\n" + test.translateLine), std::string::npos) << test.caption;
  }
}

TEST(ImageJob, RefusesEmptyPlanesAndCopiesTooBigLeavingThePlanesAlone) {
  JobPieces job;
  job.head.bytes = {'x'};
  colour::PlaneImage empty;
  EXPECT_EQ(BuildImageJob(empty, A4Settings(), job), JobResult::NoPicture);
  colour::PlaneImage inconsistent = Planes(4, 4);
  inconsistent.bytes.pop_back();
  EXPECT_EQ(BuildImageJob(inconsistent, A4Settings(), job), JobResult::NoPicture);

  // 99 x 99 copies of 200 x 200 pixels: about 2 GB.
  ImageJobSettings settings = A4Settings();
  settings.copies = Copies(99, 99, 2, 2, 0, 0, 500, 500);
  colour::PlaneImage planes = Planes(200, 200);
  const std::vector<std::uint8_t> before = planes.bytes;
  bool progressed = false;
  EXPECT_EQ(BuildImageJob(planes, settings, job, [&](int) { progressed = true; }),
            JobResult::TooBigForCopies);
  EXPECT_EQ(planes.bytes, before);
  EXPECT_FALSE(progressed);
  EXPECT_EQ(job.head.bytes, std::vector<std::uint8_t>{'x'});  // nothing written
  EXPECT_TRUE(job.data.empty());
}

TEST(BlankJob, DeclaresAndCarriesA45PixelImageOfZeros) {
  SheetFeatures sheet = A4Settings().sheet;
  const JobPieces job = BuildBlankJob({2026, 12, 31, 23, 59, 58}, sheet);
  const std::string head = Text(job.head);
  EXPECT_NE(head.find("%%Title: Vellumark - blank\r\n"), std::string::npos);
  EXPECT_NE(head.find("%%CreationDate: 12-31-2026 23:59:58\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\n/rows 45 def\r\n/cols 45 def\r\n268 393 translate\r\n"
                      " 33.5 33.45 scale\r\n"),
            std::string::npos);
  EXPECT_EQ(job.data, std::vector<std::uint8_t>(45 * 5 * 45, 0));
}

TEST(JobDate, ComesFromSourceDateEpochInUniversalTimeWhenSet) {
  {
    test::ScopedVariable epoch("SOURCE_DATE_EPOCH", "1772787907");
    EXPECT_EQ(CreationDateText(JobDateNow()), "03-06-2026 09:05:07");
  }
  for (const char* unusable : {"", "soon", "-5", "1.5", "99999999999999999999"}) {
    test::ScopedVariable epoch("SOURCE_DATE_EPOCH", std::string(unusable));
    EXPECT_GE(JobDateNow().year, 2025) << unusable;  // the clock's own date
  }
  EXPECT_EQ(CreationDateText({987, 1, 2, 3, 4, 5}), "01-02-0987 03:04:05");
}

}  // namespace
}  // namespace vm::job
