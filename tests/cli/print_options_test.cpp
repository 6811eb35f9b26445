/*
 * Tests for the command-line front end. ParseCommandLine turns arguments into a run, help, version
 * or usage error, together with its PrintRequest. Other tests cover the helpers a run uses to name
 * its outputs, write JSON strings, flatten message-box texts to one line, and combine restarting
 * progress bars into one rising percentage. Each test calls the function directly and compares its
 * results with fixed expectations. One test also reads the manual page named by
 * VELLUMARK_MANUAL_PAGE and checks it against the option table.
 */
#include "cli/print_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/console_ui.h"
#include "cli/picture_outputs.h"
#include "cli/print_run.h"
#include "support/test_support.h"

namespace vm::cli {
namespace {

// A thin wrapper, so each case reads as a plain list of arguments.
ParseResult Parse(const std::vector<std::string>& arguments) { return ParseCommandLine(arguments); }

TEST(PrintOptions, ValuesComeSeparateOrAfterAnEqualsSign) {
  const ParseResult result =
      Parse({"--paper", "A5 SEF", "--media=Transfer F", "--copies", "3", "--x-copies=2",
             "--placement", "top-right", "--white-density", "0", "--brightness=100", "-q",
             "--no-mirror", "--rotate", "--mode", "black", "--planes", "out", "a.png",
             "--preview", "sheet.png", "b.png"});
  // Both forms are mixed here: --paper takes the next argument and --media= takes the rest of its
  // own, and either value may contain spaces.
  ASSERT_EQ(result.action, ParseAction::Run) << result.error;
  const PrintRequest& r = result.request;
  EXPECT_EQ(r.pictures, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(r.paper, "A5 SEF");
  EXPECT_EQ(r.media, "Transfer F");
  EXPECT_EQ(r.copies, 3);
  EXPECT_EQ(r.copiesAcross, 2);
  // Options not given stay at kUnsetNumber; --x-copies sets only copiesAcross.
  EXPECT_EQ(r.copiesDown, kUnsetNumber);
  EXPECT_EQ(r.placement, Placement::TopRight);
  EXPECT_EQ(r.whiteDensity, 0);
  EXPECT_EQ(r.brightness, 100);
  EXPECT_EQ(r.addWhite, kUnsetNumber);
  EXPECT_TRUE(r.quiet);
  EXPECT_EQ(r.mirror, Switch::Off);
  EXPECT_EQ(r.rotate, Switch::On);
  EXPECT_EQ(r.flip, Switch::Unset) << "a switch not named keeps the window's state";
  EXPECT_EQ(r.mode, ColourMode::Black);
  EXPECT_EQ(r.planesFolder, "out");
  EXPECT_EQ(r.previewPath, "sheet.png");
}

TEST(PrintOptions, DoubleDashEndsTheOptionsAndALoneDashIsAName) {
  // After --, names that look like options and the lone dash are all picture names, so -q does not
  // set quiet.
  const ParseResult result = Parse({"--info", "--", "--planes", "-", "-q"});
  ASSERT_EQ(result.action, ParseAction::Run) << result.error;
  EXPECT_TRUE(result.request.info);
  EXPECT_EQ(result.request.pictures, (std::vector<std::string>{"--planes", "-", "-q"}));
  EXPECT_FALSE(result.request.quiet);
}

TEST(PrintOptions, TheBlankPageIsTheOneOutputThatNeedsNoPicture) {
  const ParseResult blank = Parse({"--blank-page", "blank.prn", "--paper", "A5"});
  ASSERT_EQ(blank.action, ParseAction::Run) << blank.error;
  EXPECT_EQ(blank.request.blankPagePath, "blank.prn");
  EXPECT_TRUE(blank.request.pictures.empty());
  // --job and --info each need at least one picture, and both fail with the same error.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--job", "photo.prn"}, std::vector<std::string>{"--info"}}) {
    const ParseResult result = Parse(arguments);
    EXPECT_EQ(result.action, ParseAction::UsageError) << arguments[0];
    EXPECT_EQ(result.error, "no picture file named");
  }
}

TEST(PrintOptions, ListingTheQueuesNeedsNoPictureButSendingDoes) {
  const ParseResult list = Parse({"--list-queues"});
  ASSERT_EQ(list.action, ParseAction::Run) << list.error;
  EXPECT_TRUE(list.request.listQueues);
  EXPECT_TRUE(list.request.queue.empty());

  const ParseResult send = Parse({"--queue=R711 upstairs", "--job", "a.prn", "a.png"});
  ASSERT_EQ(send.action, ParseAction::Run) << send.error;
  EXPECT_EQ(send.request.queue, "R711 upstairs");
  EXPECT_EQ(send.request.jobPath, "a.prn") << "the file and the queue together";
  EXPECT_FALSE(send.request.listQueues);

  // A queue with no picture is still a usage error, and an empty queue after the equals sign is
  // rejected too.
  EXPECT_EQ(Parse({"--queue", "R711"}).error, "no picture file named");
  EXPECT_EQ(Parse({"--queue=", "a.png"}).action, ParseAction::UsageError);
}

TEST(PrintOptions, HelpAndVersionWinOverEverythingBeforeThem) {
  EXPECT_EQ(Parse({"--copies", "5", "--help"}).action, ParseAction::Help);
  EXPECT_EQ(Parse({"-h"}).action, ParseAction::Help);
  EXPECT_EQ(Parse({"a.png", "-V"}).action, ParseAction::Version);
  // A fault before them is still a fault.
  EXPECT_EQ(Parse({"--copies", "0", "--help"}).action, ParseAction::UsageError);
}

TEST(PrintOptions, EveryOptionIsInTheHelpAndTheManualPage) {
  const std::string help = HelpText();
  std::string manual = test::ReadWholeFile(VELLUMARK_MANUAL_PAGE);
  ASSERT_FALSE(manual.empty());
  std::erase(manual, '\\');  // roff writes a dash as "\-"
  for (const OptionHelp& option : OptionHelpTable()) {
    const std::string name = "--" + std::string(option.name);
    // The space after the name stops it from matching only as the start of a longer option name.
    EXPECT_NE(help.find(name + " "), std::string::npos) << name;
    EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in the manual page";
  }
}

TEST(PrintOutputs, OutputsAreNamedAfterThePictureWithoutItsExtension) {
  struct Case {
    const char* path;
    const char* stem;
  } cases[] = {{"photo.png", "photo"},           {"/a/b/photo.final.tif", "photo.final"},
               {"dir.v2/noextension", "noextension"}, {".hidden", ".hidden"},
               {"more/shirt.JPG", "shirt"}};
  // Only the directory and the last extension are dropped: photo.final.tif keeps photo.final, a
  // dot in a folder name is ignored, and a name whose only dot comes first is kept whole.
  for (const Case& c : cases) EXPECT_EQ(OutputStem(c.path), c.stem) << c.path;
}

TEST(PrintOutputs, JsonStringsEscapeWhatJsonCannotHoldAsIs) {
  EXPECT_EQ(JsonString("plain.png"), "\"plain.png\"");
  EXPECT_EQ(JsonString("say \"hi\"\\now"), "\"say \\\"hi\\\"\\\\now\"");
  EXPECT_EQ(JsonString("tab\there\n"), "\"tab\\u0009here\\u000a\"");
  // Valid UTF-8 passes through unescaped.
  EXPECT_EQ(JsonString("Grüße.png"), "\"Grüße.png\"");
  // A file name that is not UTF-8 still gives valid JSON.
  EXPECT_EQ(JsonString("bad\xff.png"), "\"bad\\ufffd.png\"");
}

// Scripts read standard error a line at a time; the window's boxes break their texts anywhere.
TEST(ConsoleUi, AMessageBoxTextBecomesOneLine) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"The original image is to big\r\nfor the requested copies\r\nPlease reduce the size",
       "The original image is to big for the requested copies. Please reduce the size"},
      {"1 Unable to allocate memory.\r\nPlease Reduce resolution\r\n",
       "1 Unable to allocate memory. Please Reduce resolution"},
      {"Unable to Copy,\nPlease run again", "Unable to Copy, Please run again"},
      {"  one \r\n\r\n  two  ", "one two"},
      {"UNABLE TO OPEN FILE", "UNABLE TO OPEN FILE"},
      {"\r\n", ""},
  };
  // In these cases each break becomes one space, with a full stop added where the next line starts
  // with a capital and the line has no closing mark; spaces around lines, empty lines and trailing
  // breaks disappear.
  for (const Case& c : cases) EXPECT_EQ(OneLine(c.text), c.line) << c.text;
}

// The bar restarts for every part of the work; the overall percentage only goes forward, stays
// inside the share of the step under way and reaches the next share when that step starts.
TEST(ConsoleUi, TheOverallPercentageOnlyGoesForward) {
  using Step = OverallProgress::Step;
  OverallProgress overall;
  // Opening counts twice: 0-50, planes 50-75, job 75-100.
  overall.plan({Step::Opening, Step::Planes, Step::Job});
  overall.enter(Step::Opening);
  int last = 0;
  // Loading, converting and the preview each run the bar from 0 to 100.
  for (int run = 0; run < 3; ++run) {
    for (int bar : {0, 30, 60, 100}) {
      const int now = overall.update(bar);
      EXPECT_GE(now, last) << "run " << run << " bar " << bar;
      // Three full runs of the bar never carry the total up to 50, where the planes' share begins.
      EXPECT_LT(now, 50);
      last = now;
    }
  }
  EXPECT_GT(last, 40);
  overall.enter(Step::Planes);
  EXPECT_EQ(overall.percent(), 50);
  EXPECT_EQ(overall.update(100), 62);  // half of the share for the bar's first run
  overall.enter(Step::Sending);  // not planned: stays in the planes' share
  EXPECT_EQ(overall.update(0), 62);
  overall.enter(Step::Job);
  // Entering Job jumps straight to 75, the start of its share, even from 62.
  EXPECT_EQ(overall.update(0), 75);
  EXPECT_LE(overall.update(100), 100);

  overall.plan({Step::Opening});  // the next picture starts again
  EXPECT_EQ(overall.percent(), 0);
}

}  // namespace
}  // namespace vm::cli
