// The printer's feature blocks: copies, tray, paper, output bin, media and page size check as the
// settings choose them, the origin line, and the order and line ends of the two set-up sections.
#include "job/feature_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vm::job {
namespace {

template <typename Write>
std::string Written(Write write) {
  ByteSink sink;
  write(sink);
  // Returns View's bytes as a string, so a whole block, binary count bytes included, can be
  // compared with literal text in one step.
  return std::string(View(sink));
}

// Each test starts from this sheet and changes one or two fields: English tray texts with AUTO
// chosen, A4 at 595 by 842 points, and the model V711IR. Copies, media position, colour set and
// tray check keep the defaults of SheetFeatures.
SheetFeatures EnglishSheet() {
  SheetFeatures sheet;
  sheet.trayTexts = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  sheet.trayText = "AUTO";
  sheet.paperName = "A4";
  sheet.paperWidth = 595;
  sheet.paperHeight = 842;
  sheet.printerModel = "V711IR";
  return sheet;
}

// The keyword and option of every feature comment, in order.
std::vector<std::string> FeatureComments(std::string_view text) {
  std::vector<std::string> comments;
  for (std::size_t start = 0; start < text.size();) {
    // find gives npos for a last line with no CR LF. Taking the minimum with the size makes that
    // line end at the end of the text.
    const std::size_t end = std::min(text.find("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    for (std::string_view begin : {"%%BeginFeature: ", "%%BeginNonPPDFeature: "}) {
      // Both the standard and the non-standard comment count, and only the text after the prefix
      // is kept, e.g. "NumCopies 2". Lines split only at CR LF, so a lone CR or LF byte in a count
      // stays inside its line.
      if (line.starts_with(begin)) comments.emplace_back(line.substr(begin.size()));
    }
    // Skips the two line-end bytes. After the last line, start is past the size and the loop ends.
    start = end + 2;
  }
  return comments;
}

// Each search restarts one byte past the last hit, so overlapping hits are counted too.
std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PrinterCopies, FieldIsReadAsTheJobReadsItAndOnlyTwoOrMoreGiveABlock) {
  struct Case {
    const char* field;
    int copies;
    bool heldAt99;
  };
  // Halves go to the even count: 2.5 gives 2 and 3.5 gives 4. An empty, zero or non-numeric field
  // reads as 1, a negative one is kept, and a leading blank is allowed. Anything above 99 is held
  // at 99 with the flag set, including 99.5 (it rounds to 100) and 1E5 (read as 100000).
  const Case cases[] = {
      {"1", 1, false},   {"0", 1, false},    {"", 1, false},      {"abc", 1, false},
      {"-3", -3, false}, {"2", 2, false},    {"2.5", 2, false},   {"3.5", 4, false},
      {" 7", 7, false},  {"99", 99, false},  {"99.5", 99, true},  {"150", 99, true},
      {"1E5", 99, true},
  };
  for (const Case& c : cases) {
    const PrinterCopies read = PrinterCopiesFromField(c.field);
    EXPECT_EQ(read.copies, c.copies) << '"' << c.field << '"';
    EXPECT_EQ(read.heldAt99, c.heldAt99) << '"' << c.field << '"';
    // The block is written from the parsed count, not from the field text.
    const std::string block = Written([&](ByteSink& s) { AppendCopiesBlock(s, read.copies); });
    // Only a count of two or more writes a block, so 1 and -3 both write nothing.
    EXPECT_EQ(block.empty(), c.copies <= 1) << '"' << c.field << '"';
  }
}

TEST(CopiesBlock, CarriesTheCountAsABinaryIntegerLowByteFirst) {
  // The tail follows the binary count. At language level 2 or higher the count goes through
  // setpagedevice; otherwise it goes into #copies. The block ends with an extra empty line.
  const std::string tail =
      " /languagelevel where {pop languagelevel}{1} ifelse\r\n"
      "2 ge { 1 dict dup /NumCopies 4 -1 roll put setpagedevice }{ userdict /#copies 3 -1 roll "
      "put } ifelse\r\n"
      "%%EndNonPPDFeature\r\n"
      "}featurecleanup\r\n"
      "\r\n";
  // The literal is given its length because it holds NUL bytes, which would end a plain C string.
  // The count byte follows 0x85, low byte first, with three zero bytes after it.
  EXPECT_EQ(Written([](ByteSink& s) { AppendCopiesBlock(s, 2); }),
            "featurebegin{\r\n%%BeginNonPPDFeature: NumCopies 2\r\n" +
                std::string("\x85\x02\0\0\0", 5) + tail);
  // 99 is 0x63, the only byte that differs from the two-copy block.
  EXPECT_EQ(Written([](ByteSink& s) { AppendCopiesBlock(s, 99); }),
            "featurebegin{\r\n%%BeginNonPPDFeature: NumCopies 99\r\n" +
                std::string("\x85\x63\0\0\0", 5) + tail);
}

TEST(PageSizeBlock, NamedSheetsGetTheirRegionOthersACustomSize) {
  SheetFeatures a4 = EnglishSheet();
  // A named sheet passes its index (0 for A4) to ZR@setpageregion. If that procedure is not
  // defined, its size in points goes to setpagedevice instead.
  EXPECT_EQ(Written([&](ByteSink& s) { AppendPageSizeBlock(s, a4); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *PageRegion A4\r\n"
            "\r\n"
            " /ZR@setpageregion where{ pop 0 ZR@setpageregion\r\n"
            " }{\r\n"
            "  <<\r\n"
            "   /PageSize [595 842]\r\n"
            "   /MediaType globaldict /ZR@MediaType 2 copy known{get}{pop pop null}ifelse\r\n"
            "  >> setpagedevice\r\n"
            " }ifelse\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup\r\n");

  // A name that matches no known sheet gets the custom size form: width and height in points,
  // followed by 0 0 1.
  SheetFeatures own = EnglishSheet();
  own.paperName = "My label";
  own.paperWidth = 500;
  own.paperHeight = 700;
  EXPECT_EQ(Written([&](ByteSink& s) { AppendPageSizeBlock(s, own); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *CustomPageSize\r\n"
            "\r\n"
            "500 700 0 0 1\r\n"
            "/DriverOps /ProcSet 2 copy resourcestatus{\r\n"
            "pop pop findresource /setcustompage get exec\r\n"
            "}{pop pop}ifelse \r\n"
            "\r\n"
            "\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup\r\n");

  struct Case {
    const char* paperName;
    int width, height;
    const char* present;  // a line the block must hold
  };
  // Blanks around a name don't stop a match, as the padded Legal with index 2 shows, but case and
  // the full name do. The two hand-fed sheets get the custom size line.
  const Case cases[] = {
      // The two hand-fed sheets carry the printer's own size, not the sheet's: 1190, not 1191.
      {"A4BC 220*320mm", 612, 907, "\r\n612 907 0 0 1\r\n"},
      {"A4XL 216x420mm", 612, 1191, "\r\n612 1190 0 0 1\r\n"},
      {"  Legal 8.5*14\" 216*355mm ", 612, 1008,
       " /ZR@setpageregion where{ pop 2 ZR@setpageregion"},
      {"Letter 8.5*11\" 216*279mm", 612, 792, "*PageRegion Letter\r\n"},
      // Without its blank "Legal" is a name of the user's, matched by nothing; so is "a4".
      {"Legal", 612, 1008, "\r\n612 1008 0 0 1\r\n"},
      {"a4", 595, 842, "\r\n595 842 0 0 1\r\n"},
  };
  for (const Case& c : cases) {
    SheetFeatures sheet = EnglishSheet();
    sheet.paperName = c.paperName;
    sheet.paperWidth = c.width;
    sheet.paperHeight = c.height;
    const std::string block = Written([&](ByteSink& s) { AppendPageSizeBlock(s, sheet); });
    EXPECT_NE(block.find(c.present), std::string::npos) << c.paperName << "\n" << block;
    // Only the feature keywords are searched for, so the check covers the form chosen and not its
    // body.
    const bool region = block.find("*PageRegion") != std::string::npos;
    const bool custom = block.find("*CustomPageSize") != std::string::npos;
    // Whatever the name, exactly one of the two forms is written.
    EXPECT_NE(region, custom) << c.paperName;
  }
}

TEST(Mysetup, OriginTranslationFollowsThePaper) {
  struct Case {
    const char* paperName;
    int height;
    const char* translation;
  };
  // Names that match get fixed text, and " A4 " matches A4 while "a4" does not. Other names are
  // computed: a height of 700 gives 687.0000 and 14400 gives 14387.0000.
  const Case cases[] = {
      {"A4", 842, "12.99968 829.00067"},
      {" A4 ", 842, "12.99968 829.00067"},
      {"A4BC 220*320mm", 907, "12.99968 894"},
      // Legal and Letter bring a blank on either side, so two blanks in a row in the line.
      {"Legal 8.5*14\" 216*355mm", 1008, " 12.99968 995.0003 "},
      {"Letter 8.5*11\" 216*279mm", 792, " 12.99968 779.0003 "},
      // Any other sheet: 12.99968 and its height less 13, each to four decimals.
      {"My label", 700, "12.9997 687.0000"},
      {"a4", 842, "12.9997 829.0000"},
      {"Banner", 14400, "12.9997 14387.0000"},
  };
  for (const Case& c : cases) {
    SheetFeatures sheet = EnglishSheet();
    sheet.paperName = c.paperName;
    sheet.paperHeight = c.height;
    // The translation sits between the fixed scale terms and " ] def", so one compare checks the
    // whole line with its CR LF.
    EXPECT_EQ(MysetupLine(sheet),
              std::string("/mysetup [ 72 600 V 0 0 -72 600 V ") + c.translation + " ] def\r\n")
        << c.paperName;
  }
}

TEST(InputSlotBlock, TrayTextIsSearchedForTheCurrentSlotTextsInOrder) {
  const std::array<std::string, 3> english = {"AUTO", "MultiPurpose Tray", "Tray 1"};
  const std::array<std::string, 3> german = {"AUTOMATISCH", "Mehrzweckfach", "Fach 1"};
  struct Case {
    std::array<std::string, 3> slots;
    const char* trayText;
    const char* feature;  // empty: no block
  };
  // The first slot's text, an empty tray text, or a text matching no slot writes nothing. The
  // second slot gives FRONT and the third UPPER, whichever language the slot texts are in.
  const Case cases[] = {
      {english, "AUTO", ""},
      {english, "MultiPurpose Tray", "*InputSlot FRONT"},
      {english, "Tray 1", "*InputSlot UPPER"},
      {english, "", ""},
      {german, "Fach 1", "*InputSlot UPPER"},
      {german, "Mehrzweckfach", "*InputSlot FRONT"},
      {german, "Tray 1", ""},  // a text of the language no longer shown matches nothing
      // "Tray 1" holds the second slot's text too, and the earlier slot wins.
      {{"AUTO", "Tray", "Tray 1"}, "Tray 1", "*InputSlot FRONT"},
      // An empty slot text is in every text; it must not swallow the trays after it.
      {{"", "MultiPurpose Tray", "Tray 1"}, "Tray 1", "*InputSlot UPPER"},
  };
  for (const Case& c : cases) {
    SheetFeatures sheet = EnglishSheet();
    sheet.trayTexts = c.slots;
    sheet.trayText = c.trayText;
    const std::string block = Written([&](ByteSink& s) { AppendInputSlotBlock(s, sheet); });
    const std::vector<std::string> comments = FeatureComments(block);
    // An empty feature means no bytes at all. Otherwise the block must hold exactly that one
    // feature comment.
    if (*c.feature == '\0') {
      EXPECT_EQ(block, "") << c.trayText;
    } else {
      EXPECT_EQ(comments, std::vector<std::string>{c.feature}) << c.trayText;
    }
  }

  // The full UPPER block, which pins its spacing, its argument 1 to setinputslot and the reset of
  // ZR@_CustTray.
  SheetFeatures upper = EnglishSheet();
  upper.trayText = "Tray 1";
  EXPECT_EQ(Written([&](ByteSink& s) { AppendInputSlotBlock(s, upper); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *InputSlot UPPER\r\n"
            "\r\n"
            " /DriverOps /ProcSet 2 copy resourcestatus{\r\n"
            " pop pop findresource 1 exch /setinputslot get exec\r\n"
            " }{pop pop}ifelse globaldict /ZR@_CustTray 0 put\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup\r\n");
}

TEST(OutputBinBlock, OnlyStackerModelsGetIt) {
  const std::string stacker =
      "featurebegin{\r\n"
      "%%BeginFeature: *OutputBin Stacker\r\n"
      "\r\n"
      " << /OutputType (Upper) >> setpagedevice\r\n"
      "%%EndFeature\r\n"
      "}featurecleanup\r\n";
  struct Case {
    const char* model;
    bool stacker;
  };
  // Only the two models marked true get the stacker block. An empty model gets none.
  const Case cases[] = {
      {"V711IR", false}, {"ES9420WT", true}, {"920WT", true},
      {"R711J", false},  {"9240", false},    {"", false},
  };
  for (const Case& c : cases) {
    SheetFeatures sheet = EnglishSheet();
    sheet.printerModel = c.model;
    EXPECT_EQ(Written([&](ByteSink& s) { AppendOutputBinBlock(s, sheet); }),
              c.stacker ? stacker : "")
        << c.model;
  }
}

TEST(MediaTypeBlock, WeightClassOrUserTypeByTheColourSet) {
  SheetFeatures heavy = EnglishSheet();
  heavy.mediaPosition = 5;
  // Position 5 without colour set gives the weight class HEAVY, whose call carries the number 120.
  EXPECT_EQ(Written([&](ByteSink& s) { AppendMediaTypeBlock(s, heavy); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *ZRMediaType HEAVY\r\n"
            "\r\n"
            "/DriverOps /ProcSet 2 copy resourcestatus{\r\n"
            " pop pop findresource\r\n"
            " null globaldict /ZR@MediaType 2 copy known{get}{pop pop (Plain)}ifelse\r\n"
            " null 120 false dup 7 -1 roll /custsetpd get exec\r\n"
            "}{pop pop}ifelse\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup \r\n");

  // With colour set on, the same position gives a user type instead, and its call names
  // (USERTYPE1) where the weight was.
  heavy.colourSet = true;
  EXPECT_EQ(Written([&](ByteSink& s) { AppendMediaTypeBlock(s, heavy); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *ZRMediaType USERTYPE2\r\n"
            "\r\n"
            "/DriverOps /ProcSet 2 copy resourcestatus{\r\n"
            " pop pop findresource\r\n"
            " null (USERTYPE1) null dup false dup 7 -1 roll /custsetpd get exec\r\n"
            "}{pop pop}ifelse\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup \r\n");

  SheetFeatures printerSetting = EnglishSheet();
  printerSetting.mediaPosition = 1;
  // Position 1 writes the comments around an empty body. Like every media block, it closes with a
  // blank before its last CR LF.
  EXPECT_EQ(Written([&](ByteSink& s) { AppendMediaTypeBlock(s, printerSetting); }),
            "featurebegin{\r\n"
            "%%BeginFeature: *ZRMediaType PRINTERDEFAULT\r\n"
            "\r\n"
            "\r\n"
            "%%EndFeature\r\n"
            "}featurecleanup \r\n");

  // Positions past the slot order of the list, and the other call forms.
  struct Case {
    int position;
    bool colourSet;
    const char* feature;
    const char* call;  // the line that sets the media
  };
  // Each case checks the feature comment and one line of the call. Position 12 with colour set
  // spreads its call over three lines, adding a test of the paper tray.
  const Case cases[] = {
      {13, false, "*ZRMediaType MEDIUM", " null 104 false dup 7 -1 roll /custsetpd get exec"},
      {13, true, "*ZRMediaType USERTYPE1", " null (USERTYPE1) null dup false dup 7 -1 roll"},
      {10, false, "*ZRMediaType Labels2", " null (Labels) null 188 false true 7 -1 roll"},
      {10, true, "*ZRMediaType USERTYPE4", " null (USERTYPE1) null dup false dup 7 -1 roll"},
      {8, true, "*ZRMediaType USERTYPE5", " null (USERTYPE1) null dup false dup 7 -1 roll"},
      {7, true, "*ZRMediaType ULTRAHEAVY2", " null 220 false dup 7 -1 roll"},
      {16, true, "*ZRMediaType GLOSSY", " null (Glossy) null 188 false dup 7 -1 roll"},
      {12, true, "*ZRMediaType Transparency",
       " null (Transparency) null dup false\r\n"
       " statusdict /papertray 2 copy known{get exec dup 4 eq exch 1 eq or not}{pop pop "
       "false}ifelse \r\n"
       " 7 -1 roll /custsetpd get exec\r\n"},
      {24, false, "*ZRMediaType Labels1", " null (Labels) null 120 false true 7 -1 roll"},
  };
  for (const Case& c : cases) {
    SheetFeatures sheet = EnglishSheet();
    sheet.mediaPosition = c.position;
    sheet.colourSet = c.colourSet;
    const std::string block = Written([&](ByteSink& s) { AppendMediaTypeBlock(s, sheet); });
    EXPECT_EQ(FeatureComments(block), std::vector<std::string>{c.feature}) << c.position;
    EXPECT_NE(block.find(c.call), std::string::npos) << c.position << "\n" << block;
  }

  // Positions 0, 25 and -1 write nothing with either colour set value, so no empty wrapper is left
  // behind.
  for (int outside : {0, 25, -1}) {
    for (bool colourSet : {false, true}) {
      SheetFeatures sheet = EnglishSheet();
      sheet.mediaPosition = outside;
      sheet.colourSet = colourSet;
      EXPECT_EQ(Written([&](ByteSink& s) { AppendMediaTypeBlock(s, sheet); }), "") << outside;
    }
  }
}

TEST(PageSizeCheckBlock, TheTrayCheckBoxSetsBothCalls) {
  // Builds the expected text for one option. The same lowercase flag goes to both
  // setpapersizecheck and setpapersizecheckmode, while the comment says True or False. No
  // featurebegin or featurecleanup surrounds it.
  const auto block = [](const char* option, const char* flag) {
    return std::string("%%BeginFeature: *ZRPageSizeCheck ") + option +
           "\r\n"
           "\r\n"
           "statusdict /setpapersizecheck 2 copy known{\r\n"
           "get " +
           flag +
           " exch {exec}stopped {pop}if\r\n"
           "}{pop pop}ifelse\r\n"
           "/DriverOps /ProcSet 2 copy resourcestatus{\r\n"
           "pop pop findresource " +
           flag +
           " exch /setpapersizecheckmode get exec\r\n"
           "}{pop pop}ifelse\r\n"
           "%%EndFeature\r\n";
  };
  EXPECT_EQ(Written([](ByteSink& s) { AppendPageSizeCheckBlock(s, true); }),
            block("True", "true"));
  EXPECT_EQ(Written([](ByteSink& s) { AppendPageSizeCheckBlock(s, false); }),
            block("False", "false"));
}

// The 37 feature comments, in job order, for the sheet of the next test. The test after that
// removes entries by their text, so the texts it names must stay in this list.
const std::vector<std::string> kFullSetupOrder = {
    "JobTimeout 0",
    "WaitTimeout 300",
    "*TraySwitch False",
    "NumCopies 10",
    "*ZRJob_Type Normal",
    "*ZRCollate False",
    "*InputSlot UPPER",
    "*PageRegion A4",
    "*OutputBin Stacker",
    "*ZRScreenObo True",
    "*ZRResolution FINE",
    "*ZRHairLine True",
    "*ZRMediaType HEAVY",
    "*ZRManualFeed False",
    "*Duplex None",
    "*ZRSeparationorder OFF",
    "*ZRPageSizeCheck True",
    "*ZRControl Graph",
    "*ZRTargetColor None",
    "*ZRColorICMS ICCPro",
    "*ZRBlackSubGra Glossy",
    "*ZRColorRenderStyle Natural",
    "*ZRColorRenderDict Perceptual",
    "*ZRCMYKProfile Link",
    "*ZRRGBProfile OutType1",
    "*ZRCMYKInputProfile InputType4",
    "*ZRCMYKLinkProfile None",
    "*ZROutProfile Auto",
    "*ZRSimProfile None",
    "*ZRPureBlack True",
    "*ZRPreserveBlack True",
    "*ZRImageSmoothing False",
    "*ZRColorMatch Normal",
    "*ZRAlwaysPrnHT True",
    "*ZROverPrint False",
    "*ZRDrumClean OFF",
    "*ZRHDDSpool False",
};

TEST(SetupFeatures, EveryBlockInJobOrderWithTheWritersHookAfterTheOutputBin) {
  SheetFeatures sheet = EnglishSheet();
  sheet.copies = 10;
  sheet.trayText = "Tray 1";
  sheet.printerModel = "ES9420WT";
  sheet.mediaPosition = 5;
  sheet.trayCheck = true;

  ByteSink sink;
  std::size_t hookAt = 0;
  int hookCalls = 0;
  // The hook records the sink's size at the moment it runs, which marks where the writer's own
  // text is inserted.
  AppendSetupFeatures(sink, sheet, [&] {
    hookAt = sink.bytes.size();
    ++hookCalls;
  });
  // The whole setup text is copied out once the hook has run.
  const std::string setup(View(sink));
  EXPECT_EQ(FeatureComments(setup), kFullSetupOrder);

  EXPECT_EQ(hookCalls, 1);
  const std::string before = setup.substr(0, hookAt);
  // Everything before the hook ends with the stacker output bin block.
  EXPECT_TRUE(before.ends_with(
      "%%BeginFeature: *OutputBin Stacker\r\n\r\n"
      " << /OutputType (Upper) >> setpagedevice\r\n%%EndFeature\r\n}featurecleanup\r\n"));
  // Everything after the hook starts with the screen block.
  EXPECT_TRUE(setup.substr(hookAt).starts_with(
      "featurebegin{\r\n%%BeginFeature: *ZRScreenObo True\r\n"));

  // Every standard block opens and closes; the page size check is written bare.
  EXPECT_EQ(Count(setup, "featurebegin{\r\n"), kFullSetupOrder.size() - 1);
  // Counted without the CR LF because the media block closes with "}featurecleanup \r\n".
  EXPECT_EQ(Count(setup, "}featurecleanup"), kFullSetupOrder.size() - 1);
  // The first block is the job timeout and the last is the HDD spool block, whose body is empty.
  EXPECT_TRUE(setup.starts_with("featurebegin{\r\n%%BeginNonPPDFeature: JobTimeout 0\r\n"));
  EXPECT_TRUE(setup.ends_with(
      "%%BeginFeature: *ZRHDDSpool False\r\n\r\n%%EndFeature\r\n}featurecleanup\r\n"));
  // An empty line follows the media block's closing line, before the manual feed block.
  EXPECT_NE(setup.find("}featurecleanup \r\n\r\nfeaturebegin{\r\n%%BeginFeature: *ZRManualFeed"),
            std::string::npos);
}

TEST(SetupFeatures, BlocksTheSettingsLeaveOutAreAbsentButTheLineAfterTheMediaStays) {
  SheetFeatures sheet = EnglishSheet();  // one copy, AUTO tray, no stacker
  sheet.mediaPosition = 0;
  // Called without a hook, with media position 0 so that no media block is written.
  const std::string setup = Written([&](ByteSink& s) { AppendSetupFeatures(s, sheet); });

  std::vector<std::string> expected = kFullSetupOrder;
  for (const char* absent :
       {"NumCopies 10", "*InputSlot UPPER", "*OutputBin Stacker", "*ZRMediaType HEAVY"}) {
    // Removes each omitted block by its text, keeping the others in order.
    expected.erase(std::find(expected.begin(), expected.end(), absent));
  }
  // The tray check is off by default here, so its block says False.
  std::replace(expected.begin(), expected.end(), std::string("*ZRPageSizeCheck True"),
               std::string("*ZRPageSizeCheck False"));
  // The order of the remaining blocks must be unchanged.
  EXPECT_EQ(FeatureComments(setup), expected);
  // The tray switch is written whatever the tray.
  EXPECT_NE(setup.find("%%BeginFeature: *TraySwitch False\r\n1 dict dup /TraySwitch false put"),
            std::string::npos);
  // The empty line that follows the media block is still written after the hair line block when
  // the media block is absent.
  EXPECT_NE(setup.find("%%BeginFeature: *ZRHairLine True\r\n\r\n"
                       " globaldict /ZR@bstrokeadj true put\r\n"
                       " true setstrokeadjust\r\n%%EndFeature\r\n}featurecleanup\r\n"
                       "\r\n"
                       "featurebegin{\r\n%%BeginFeature: *ZRManualFeed False\r\n"),
            std::string::npos);
}

TEST(PageSetupFeatures, FixedBlocksInJobOrder) {
  // The page setup takes no sheet, so its eight blocks do not depend on any setting.
  const std::string pageSetup = Written([](ByteSink& s) { AppendPageSetupFeatures(s); });
  const std::vector<std::string> expected = {
      "*ZREnvRotate False",    "*ZROverlay NotUse", "*Resolution 600dpi",     "*ZROptionTray 0",
      "*ZROptionDuplex False", "*ZRHDD False",      "*InstalledMemory 256MB", "*ZRJobLimit False",
  };
  // The order is fixed as listed.
  EXPECT_EQ(FeatureComments(pageSetup), expected);
  EXPECT_EQ(Count(pageSetup, "featurebegin{\r\n"), expected.size());
  // Here every block closes straight with CR LF, so both counts equal the number of features.
  EXPECT_EQ(Count(pageSetup, "}featurecleanup\r\n"), expected.size());
}

// Every CR is followed by LF and every LF follows a CR, outside the count's binary bytes; counts
// 10 and 13 put an LF or a CR byte among those.
TEST(FeatureText, EveryLineEndsWithCrLf) {
  for (int copies : {10, 13}) {
    SheetFeatures sheet = EnglishSheet();
    sheet.copies = copies;
    // The front tray, Legal, a stacker model and position 12 add the tray, page region and output
    // bin blocks to the count block.
    sheet.trayText = "MultiPurpose Tray";
    sheet.paperName = "Legal 8.5*14\" 216*355mm";
    sheet.printerModel = "920WT";
    sheet.mediaPosition = 12;
    // Setup and page setup are written into one sink, so the join between them is checked as well.
    std::string text = Written([&](ByteSink& s) {
      AppendSetupFeatures(s, sheet);
      AppendPageSetupFeatures(s);
    });
    // The origin line is appended so that its line end is checked too.
    text += MysetupLine(sheet);

    const std::string countLine = "%%BeginNonPPDFeature: NumCopies " + std::to_string(copies) +
                                  "\r\n";
    const std::size_t countAt = text.find(countLine);
    ASSERT_NE(countAt, std::string::npos);
    const std::size_t binaryAt = countAt + countLine.size();
    // Confirms the binary bytes start right after the count line: 0x85, then the count itself, 10
    // or 13.
    ASSERT_EQ(text.substr(binaryAt, 2), std::string("\x85") + static_cast<char>(copies));
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The five binary bytes are skipped, since their LF or CR byte is part of the number.
      if (i >= binaryAt && i < binaryAt + 5) continue;
      if (text[i] == '\r') {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << copies << " at " << i;
      }
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << copies << " at " << i;
      }
    }
    EXPECT_TRUE(text.ends_with("\r\n"));
  }
}

}  // namespace
}  // namespace vm::job
