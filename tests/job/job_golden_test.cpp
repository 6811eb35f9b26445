// Whole jobs and every settings-dependent block compared with reference files, so no change to
// what the printer receives goes unnoticed. To accept a deliberate change, regenerate them
// (golden/README.md) and review the difference line by line before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "job/job_writer.h"
#include "support/test_support.h"
#include "support/whole_job.h"

namespace vm::job {
namespace {

const std::string kGoldenFolder = VELLUMARK_GOLDEN_DIR;

// Only the exact value "1" switches to update mode, so an unset variable, "0" or "true" all
// compare against the reference files.
bool Updating() {
  const char* update = std::getenv("VELLUMARK_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// The first line where the two differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    if (expected[i] != actual[i]) {
      const std::size_t end = expected.find('\n', i);
      return "line " + std::to_string(line) + ": expected [" +
             expected.substr(start, end == std::string::npos ? std::string::npos : end - start) +
             "]";
    }
    if (expected[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  // Reached only when the overlap matches and one text is a prefix of the other, so the sizes are
  // the only clue.
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
}

void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = kGoldenFolder + "/" + name;
  // In update mode the output is written as the new reference and nothing is compared, so the test
  // passes whatever the writer produced.
  if (Updating()) {
    test::WriteWholeFile(path, actual);
    return;
  }
  // ASSERT_TRUE leaves only this helper, so the calling test carries on with its other files.
  ASSERT_TRUE(test::FileExists(path)) << path << " is missing; see golden/README.md";
  const std::string expected = test::ReadWholeFile(path);
  EXPECT_TRUE(expected == actual) << name << " differs at " << FirstDifference(expected, actual);
}

// A tiny picture: 3 x 2 pixels whose plane bytes are all different and none zero, with the
// fifth run zero as the conversion leaves it.
colour::PlaneImage TinyPlanes() {
  // Bytes are laid out by row, then by run of 5, then by pixel. 1 + 64 run + 8 row + x is unique
  // because x < 3 and row < 2 stay below the run step. The largest value is run 3, row 1, x 2,
  // which gives 203 and fits a byte. For example, row 1, run 2, x 0 holds 137.
  colour::PlaneImage planes;
  planes.width = 3;
  planes.height = 2;
  for (int row = 0; row < 2; ++row) {
    for (int run = 0; run < 5; ++run) {
      for (int x = 0; x < 3; ++x) {
        const int value = run == 4 ? 0 : 1 + 64 * run + 8 * row + x;
        planes.bytes.push_back(static_cast<std::uint8_t>(value));
      }
    }
  }
  return planes;
}

// A fixed date keeps the CreationDate line identical from run to run.
const JobDate kDate{2026, 3, 6, 9, 5, 7};

// Every sheet starts with the same three tray texts, AUTO and model V711IR, and each case
// overrides only what it tests.
SheetFeatures Sheet(std::string paper, int width, int height) {
  SheetFeatures sheet;
  sheet.trayTexts = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  sheet.trayText = "AUTO";
  sheet.paperName = std::move(paper);
  sheet.paperWidth = width;
  sheet.paperHeight = height;
  sheet.printerModel = "V711IR";
  return sheet;
}

struct JobCase {
  const char* file;
  SheetFeatures sheet;
  CopyArrangement copies;
  int originX, originY;
};

TEST(JobGolden, WholeJobsOfATinyPicture) {
  SheetFeatures letter = Sheet("Letter 8.5*11\" 216*279mm", 612, 792);
  letter.copies = 2;
  letter.trayText = "MultiPurpose Tray";
  letter.mediaPosition = 5;
  letter.trayCheck = true;
  SheetFeatures a4bc = Sheet("A4BC 220*320mm", 612, 907);
  a4bc.copies = 99;
  a4bc.trayText = "Tray 1";
  a4bc.mediaPosition = 5;
  a4bc.colourSet = true;
  a4bc.printerModel = "ES9420WT";
  SheetFeatures user = Sheet("My Labels", 500, 700);
  user.mediaPosition = 20;
  user.colourSet = true;
  // In the A4BC case, three copies of 200 points plus two 14-point gaps make 628 points, more than
  // the printable 590. The Letter case's 3 x 36 + 2 x 14 = 136 fits in 580.
  const JobCase cases[] = {
      {"a4_one_copy.prn", Sheet("A4", 595, 842), {1, 1, 36, 24, 0, 0, 560, 800}, 297, 421},
      {"letter_3x2_copies2_traycheck.prn", letter, {3, 2, 36, 24, 14, 14, 580, 760}, 20, 20},
      {"a4bc2_gap_shrunk_copies99_wide.prn", a4bc, {3, 1, 200, 24, 14, 14, 590, 880}, 13, 13},
      {"user_paper_transfer_f.prn", user, {1, 1, 36, 24, 0, 0, 480, 680}, 5, 5},
  };
  for (const JobCase& test : cases) {
    ImageJobSettings settings;
    settings.caption = "Vellumark F - tiny.png";
    settings.created = kDate;
    settings.sheet = test.sheet;
    settings.copies = test.copies;
    settings.originX = test.originX;
    settings.originY = test.originY;
    // The planes are rebuilt on each pass because BuildImageJob uses their bytes up.
    colour::PlaneImage planes = TinyPlanes();
    JobPieces job;
    // On the first case that is not written the whole test stops, and the file name tells which
    // case it was.
    ASSERT_EQ(BuildImageJob(planes, settings, job), JobResult::Written) << test.file;
    ExpectGolden(test.file, WholeJob(job));
  }
  ExpectGolden("blank_a4.prn", WholeJob(BuildBlankJob(kDate, Sheet("A4", 595, 842))));
}

// Control bytes other than the line ends shown as <n>, so the reference stays text.
std::string Readable(const ByteSink& sink) {
  std::string text;
  // Every carriage return is dropped, so the reference holds bare line feeds only. Line feeds and
  // printable ASCII pass through, and any other byte, such as escape, becomes "<27>".
  for (const std::uint8_t byte : sink.bytes) {
    if (byte == '\r') continue;
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7f)) {
      text += static_cast<char>(byte);
    } else {
      text += "<" + std::to_string(byte) + ">";
    }
  }
  return text;
}

// Every setting the blocks depend on, one after another with a heading each.
TEST(JobGolden, EverySettingDependentBlock) {
  std::string text;
  const auto section = [&text](const std::string& heading, const ByteSink& sink) {
    // The heading line is followed directly by the block, whose own line ends separate it from the
    // next heading.
    text += "=== " + heading + "\n" + Readable(sink);
  };
  const struct {
    const char* name;
    int width, height;
  } papers[] = {
      {"A4", 595, 842},
      {"A3", 842, 1191},
      {"A5 SEF", 420, 595},
      {"A6 SEF", 297, 420},
      {"A4BC 220*320mm", 612, 907},
      {"A4XL 216x420mm", 612, 1191},
      {"Legal 8.5*14\" 216*355mm", 612, 1008},
      {"Letter 8.5*11\" 216*279mm", 612, 792},
      {"Mug 90*245mm", 255, 695},
      {"Label", 500, 700},  // shorter than a key
  };
  for (const auto& paper : papers) {
    const SheetFeatures sheet = Sheet(paper.name, paper.width, paper.height);
    ByteSink sink;
    AppendPageSizeBlock(sink, sheet);
    Append(sink, MysetupLine(sheet));
    section(std::string("paper ") + paper.name, sink);
  }
  // Positions 0 to 25, each with colourSet off and on, give 52 media sections.
  for (int position = 0; position <= 25; ++position) {
    for (const bool colourSet : {false, true}) {
      SheetFeatures sheet = Sheet("A4", 595, 842);
      sheet.mediaPosition = position;
      sheet.colourSet = colourSet;
      ByteSink sink;
      AppendMediaTypeBlock(sink, sheet);
      section("media " + std::to_string(position) + (colourSet ? ", colour set on" : ""), sink);
    }
  }
  for (const char* tray : {"AUTO", "MultiPurpose Tray", "Tray 1"}) {
    SheetFeatures sheet = Sheet("A4", 595, 842);
    sheet.trayText = tray;
    ByteSink sink;
    AppendInputSlotBlock(sink, sheet);
    section(std::string("tray ") + tray, sink);
  }
  for (const int copies : {1, 2, 99}) {
    ByteSink sink;
    AppendCopiesBlock(sink, copies);
    section("copies " + std::to_string(copies), sink);
  }
  for (const bool trayCheck : {false, true}) {
    ByteSink sink;
    AppendPageSizeCheckBlock(sink, trayCheck);
    section(std::string("tray check ") + (trayCheck ? "on" : "off"), sink);
  }
  for (const char* model : {"V711IR", "920WT", "ES9420WT"}) {
    SheetFeatures sheet = Sheet("A4", 595, 842);
    sheet.printerModel = model;
    ByteSink sink;
    AppendOutputBinBlock(sink, sheet);
    section(std::string("model ") + model, sink);
  }
  // All the sections share one reference file, so one update rewrites every block at once.
  ExpectGolden("setting_blocks.txt", text);
}

}  // namespace
}  // namespace vm::job
