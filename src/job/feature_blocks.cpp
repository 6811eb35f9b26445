#include "job/feature_blocks.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "job/feature_form.h"
#include "layout/paper_sizes.h"
#include "settings/settings_files.h"

namespace vm::job {
namespace {

constexpr int kMostPrinterCopies = 99;

std::string Whole(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A value kept in hundred-thousandths, written with four decimals, the last rounded half up
// (away from zero); in whole numbers, so no binary fraction decides a half.
std::string FourDecimals(std::int64_t hundredThousandths) {
  const bool negative = hundredThousandths < 0;
  const std::int64_t magnitude = negative ? -hundredThousandths : hundredThousandths;
  const std::int64_t tenThousandths = (magnitude + 5) / 10;
  std::string fraction = Whole(tenThousandths % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  return (negative && tenThousandths != 0 ? "-" : "") + Whole(tenThousandths / 10000) + "." +
         fraction;
}

// --- Paper size --------------------------------------------------------------------------------

// A sheet the printer knows by name (a page region) or by a size of the job's own making.
struct PaperPlacement {
  std::string_view key;          // the list text trimmed and cut to its first 6 characters
  std::string_view regionName;   // empty: a custom page size
  std::string_view regionCode;   // the printer's own number for the region
  std::string_view customSize;   // the size line of a custom page size
  std::string_view translation;  // where /mysetup puts the origin, as the printer expects it
};

// The Legal and Letter translations carry a blank on either side; the /mysetup line then has
// two blanks in a row, which the interpreter does not mind.
constexpr PaperPlacement kPapers[] = {
    {"A4", "A4", "0", "", "12.99968 829.00067"},
    {"A3", "A3", "26", "", "12.99968 1177.99938"},
    {"A5 SEF", "A5", "5", "", "12.9997 582.00097"},
    {"A6 SEF", "A6", "20", "", "12.99968 407.00125"},
    {"A4BC 2", "", "", "612 907 0 0 1", "12.99968 894"},
    {"A4XL 2", "", "", "612 1190 0 0 1", "12.99968 1177.99938"},
    {"Legal ", "Legal", "2", "", " 12.99968 995.0003 "},
    {"Letter", "Letter", "1", "", " 12.99968 779.0003 "},
};

// The origin of any other sheet: 12.99968 points in, 13 points below the top edge.
constexpr std::int64_t kOriginXHundredThousandths = 1299968;
constexpr std::int64_t kOriginFromTop = 13;

// Null for a sheet the printer does not know by name.
const PaperPlacement* FindPaper(std::string_view paperName) {
  const std::string_view key = layout::PaperKey(paperName);
  for (const PaperPlacement& paper : kPapers) {
    if (paper.key == key) return &paper;
  }
  return nullptr;
}

std::string CustomSizeLine(const SheetFeatures& sheet) {
  return Whole(sheet.paperWidth) + " " + Whole(sheet.paperHeight) + " 0 0 1";
}

std::string Translation(const SheetFeatures& sheet) {
  if (const PaperPlacement* paper = FindPaper(sheet.paperName)) {
    return std::string(paper->translation);
  }
  const std::int64_t top = (std::int64_t{sheet.paperHeight} - kOriginFromTop) * 100000;
  return FourDecimals(kOriginXHundredThousandths) + " " + FourDecimals(top);
}

// --- Trays ------------------------------------------------------------------------------------

struct TraySlot {
  std::string_view feature;  // empty: the printer picks the tray, no block
  std::string_view body;
};

// In the order of the "Paper Tray" list and of the slots its texts come from.
constexpr TraySlot kTraySlots[] = {
    {"", ""},
    {"*InputSlot FRONT",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 4 exch /setinputslot get exec\n"
     " }{pop pop}ifelse globaldict /ZR@_CustTray 3 put\n"},
    {"*InputSlot UPPER",
     " /DriverOps /ProcSet 2 copy resourcestatus{\n"
     " pop pop findresource 1 exch /setinputslot get exec\n"
     " }{pop pop}ifelse globaldict /ZR@_CustTray 0 put\n"},
};
static_assert(std::size(kTraySlots) == std::tuple_size_v<decltype(SheetFeatures::trayTexts)>);

// Models with the stacker output bin: a name holding either mark.
constexpr std::string_view kStackerModelMarks[] = {"920", "9420"};

// --- Media -------------------------------------------------------------------------------------

// The media call inside the procset lookup: `lead`, the weight when the option has one, `tail`.
struct MediaCall {
  std::string_view lead;
  std::string_view tail;
};

constexpr MediaCall kPlainCall{
    " null globaldict /ZR@MediaType 2 copy known{get}{pop pop (Plain)}ifelse\n"
    " null ",
    " false dup 7 -1 roll /custsetpd get exec\n"};
constexpr MediaCall kLabelsCall{" null (Labels) null ",
                                " false true 7 -1 roll /custsetpd get exec\n"};
constexpr MediaCall kGlossyCall{" null (Glossy) null ",
                                " false dup 7 -1 roll /custsetpd get exec\n"};
constexpr MediaCall kTransparencyCall{
    " null (Transparency) null dup false\n"
    " statusdict /papertray 2 copy known{get exec dup 4 eq exch 1 eq or not}{pop pop false}"
    "ifelse \n"  // with a trailing blank
    " 7 -1 roll /custsetpd get exec\n",
    ""};
// Every user type names the first one in its call; only the feature comment tells them apart.
constexpr MediaCall kUserTypeCall{
    " null (USERTYPE1) null dup false dup 7 -1 roll /custsetpd get exec\n", ""};

struct MediaOption {
  std::string_view name;   // the option on the feature comment
  const MediaCall* call;   // null: the printer's own setting, no code
  int weight = 0;          // g/m2 written into the call; 0 for none
};

constexpr MediaOption kPrinterDefault{"PRINTERDEFAULT", nullptr};
constexpr MediaOption kLight{"LIGHT", &kPlainCall, 74};
constexpr MediaOption kMediumLight{"MEDIUMLIGHT", &kPlainCall, 82};
constexpr MediaOption kMedium{"MEDIUM", &kPlainCall, 104};
constexpr MediaOption kHeavy{"HEAVY", &kPlainCall, 120};
constexpr MediaOption kUltraHeavy1{"ULTRAHEAVY1", &kPlainCall, 188};
constexpr MediaOption kUltraHeavy2{"ULTRAHEAVY2", &kPlainCall, 220};
constexpr MediaOption kUltraHeavy3{"ULTRAHEAVY3", &kPlainCall, 250};
constexpr MediaOption kLabels1{"Labels1", &kLabelsCall, 120};
constexpr MediaOption kLabels2{"Labels2", &kLabelsCall, 188};
constexpr MediaOption kGlossy{"GLOSSY", &kGlossyCall, 188};
constexpr MediaOption kTransparency{"Transparency", &kTransparencyCall};
constexpr MediaOption kUserType1{"USERTYPE1", &kUserTypeCall};
constexpr MediaOption kUserType2{"USERTYPE2", &kUserTypeCall};
constexpr MediaOption kUserType3{"USERTYPE3", &kUserTypeCall};
constexpr MediaOption kUserType4{"USERTYPE4", &kUserTypeCall};
constexpr MediaOption kUserType5{"USERTYPE5", &kUserTypeCall};

// With the shared colour set on, the printer's user types replace some weight classes.
struct MediaEntry {
  MediaOption colourSetOff;
  MediaOption colourSetOn;
};

// In the order of the "Media Type" list.
constexpr MediaEntry kMediaList[] = {
    {kPrinterDefault, kPrinterDefault},  // Printer Setting
    {kLight, kLight},                    // Light
    {kMediumLight, kMediumLight},        // Medium Light
    {kMedium, kUserType1},               // Medium
    {kHeavy, kUserType2},                // Heavy
    {kUltraHeavy1, kUserType3},          // Ultra Heavy 1
    {kUltraHeavy2, kUltraHeavy2},        // Ultra Heavy 2
    {kUltraHeavy3, kUserType5},          // Ultra Heavy 3
    {kLabels1, kLabels1},                // Labels 1
    {kLabels2, kUserType4},              // Labels 2
    {kGlossy, kGlossy},                  // Glossy
    {kTransparency, kTransparency},      // Films
    {kMedium, kUserType1},               // Toner Set W
    {kLabels1, kLabels1},                // Transfer A
    {kHeavy, kUserType2},                // Transfer B
    {kGlossy, kGlossy},                  // Transfer B+
    {kLabels1, kLabels1},                // Transfer C
    {kLabels2, kUserType4},              // Transfer D
    {kMedium, kUserType1},               // Transfer E
    {kLabels2, kUserType4},              // Transfer F
    {kHeavy, kUserType2},                // Transfer G
    {kMedium, kUserType1},               // Transfer L
    {kUltraHeavy1, kUserType3},          // Transfer H
    {kLabels1, kLabels1},                // Transfer J
};

constexpr std::string_view kProcsetLookup =
    "/DriverOps /ProcSet 2 copy resourcestatus{\n"
    " pop pop findresource\n";
constexpr std::string_view kProcsetEnd = "}{pop pop}ifelse\n";

// Media blocks end with a blank after "}featurecleanup". Stray blanks the interpreter ignores, as
// some MEDIUMLIGHT, MEDIUM, USERTYPE and Transparency blocks have, are left out: one form for all.
constexpr std::string_view kMediaCleanup = "}featurecleanup ";

std::string MediaBody(const MediaOption& option) {
  if (option.call == nullptr) return "\n";  // the second empty line of a block without code
  std::string body(kProcsetLookup);
  body += option.call->lead;
  if (option.weight != 0) body += Whole(option.weight);
  body += option.call->tail;
  body += kProcsetEnd;
  return body;
}

// --- Page size check ---------------------------------------------------------------------------

// Written bare, without featurebegin and featurecleanup around it. Unticked, then ticked.
constexpr std::string_view kPageSizeCheck[] = {
    "%%BeginFeature: *ZRPageSizeCheck False\n"
    "\n"
    "statusdict /setpapersizecheck 2 copy known{\n"
    "get false exch {exec}stopped {pop}if\n"
    "}{pop pop}ifelse\n"
    "/DriverOps /ProcSet 2 copy resourcestatus{\n"
    "pop pop findresource false exch /setpapersizecheckmode get exec\n"
    "}{pop pop}ifelse\n"
    "%%EndFeature\n",
    "%%BeginFeature: *ZRPageSizeCheck True\n"
    "\n"
    "statusdict /setpapersizecheck 2 copy known{\n"
    "get true exch {exec}stopped {pop}if\n"
    "}{pop pop}ifelse\n"
    "/DriverOps /ProcSet 2 copy resourcestatus{\n"
    "pop pop findresource true exch /setpapersizecheckmode get exec\n"
    "}{pop pop}ifelse\n"
    "%%EndFeature\n",
};

}  // namespace

PrinterCopies PrinterCopiesFromField(std::string_view fieldText) {
  const int typed = settings::LenientInt(fieldText);
  if (typed == 0) return {1, false};
  if (typed > kMostPrinterCopies) return {kMostPrinterCopies, true};
  return {typed, false};
}

void AppendCopiesBlock(ByteSink& sink, int copies) {
  if (copies <= 1) return;
  Append(sink, "featurebegin{\r\n%%BeginNonPPDFeature: NumCopies ");
  Append(sink, Whole(copies));
  Append(sink, "\r\n");
  // A binary integer token: byte 133, then the count in 32 bits, low byte first.
  AppendByte(sink, 133);
  const auto count = static_cast<std::uint32_t>(copies);
  for (int shift = 0; shift < 32; shift += 8) {
    AppendByte(sink, static_cast<std::uint8_t>((count >> shift) & 0xFF));
  }
  AppendLines(sink,
              " /languagelevel where {pop languagelevel}{1} ifelse\n"
              "2 ge { 1 dict dup /NumCopies 4 -1 roll put setpagedevice }{ userdict /#copies 3 -1 "
              "roll put } ifelse\n"
              "%%EndNonPPDFeature\n"
              "}featurecleanup\n"
              "\n");
}

void AppendInputSlotBlock(ByteSink& sink, const SheetFeatures& sheet) {
  for (std::size_t i = 0; i < std::size(kTraySlots); ++i) {
    // An empty slot text would be found in every tray text; it names no tray.
    const std::string& slotText = sheet.trayTexts[i];
    if (slotText.empty() || sheet.trayText.find(slotText) == std::string::npos) continue;
    if (!kTraySlots[i].feature.empty()) {
      AppendFeature(sink, kTraySlots[i].feature, kTraySlots[i].body);
    }
    return;
  }
}

void AppendPageSizeBlock(ByteSink& sink, const SheetFeatures& sheet) {
  const PaperPlacement* paper = FindPaper(sheet.paperName);
  if (paper != nullptr && !paper->regionName.empty()) {
    std::string body = " /ZR@setpageregion where{ pop ";
    body += paper->regionCode;
    body +=
        " ZR@setpageregion\n"
        " }{\n"
        "  <<\n"
        "   /PageSize [";
    body += Whole(sheet.paperWidth) + " " + Whole(sheet.paperHeight);
    body +=
        "]\n"
        "   /MediaType globaldict /ZR@MediaType 2 copy known{get}{pop pop null}ifelse\n"
        "  >> setpagedevice\n"
        " }ifelse\n";
    AppendFeature(sink, std::string("*PageRegion ") + std::string(paper->regionName), body);
    return;
  }
  std::string body = paper != nullptr ? std::string(paper->customSize) : CustomSizeLine(sheet);
  body +=
      "\n"
      "/DriverOps /ProcSet 2 copy resourcestatus{\n"
      "pop pop findresource /setcustompage get exec\n"
      "}{pop pop}ifelse \n"  // with a trailing blank
      "\n"
      "\n";
  AppendFeature(sink, "*CustomPageSize", body);
}

void AppendOutputBinBlock(ByteSink& sink, const SheetFeatures& sheet) {
  for (std::string_view mark : kStackerModelMarks) {
    if (sheet.printerModel.find(mark) != std::string::npos) {
      AppendFeature(sink, "*OutputBin Stacker", " << /OutputType (Upper) >> setpagedevice\n");
      return;
    }
  }
}

void AppendMediaTypeBlock(ByteSink& sink, const SheetFeatures& sheet) {
  if (sheet.mediaPosition < 1 || sheet.mediaPosition > static_cast<int>(std::size(kMediaList))) {
    return;
  }
  const MediaEntry& entry = kMediaList[sheet.mediaPosition - 1];
  const MediaOption& option = sheet.colourSet ? entry.colourSetOn : entry.colourSetOff;
  AppendFeature(sink, std::string("*ZRMediaType ") + std::string(option.name), MediaBody(option),
                kMediaCleanup);
}

void AppendPageSizeCheckBlock(ByteSink& sink, bool trayCheck) {
  AppendLines(sink, kPageSizeCheck[trayCheck ? 1 : 0]);
}

void AppendSetupFeatures(ByteSink& sink, const SheetFeatures& sheet,
                         const std::function<void()>& afterOutputBin) {
  AppendFixedRun(sink, FixedRun::Timeouts);
  AppendFixedRun(sink, FixedRun::TraySwitch);
  AppendCopiesBlock(sink, sheet.copies);
  AppendFixedRun(sink, FixedRun::JobTypeAndCollate);
  AppendInputSlotBlock(sink, sheet);
  AppendPageSizeBlock(sink, sheet);
  AppendOutputBinBlock(sink, sheet);
  if (afterOutputBin) afterOutputBin();
  AppendFixedRun(sink, FixedRun::ScreenResolutionHairLine);
  AppendMediaTypeBlock(sink, sheet);
  Append(sink, "\r\n");  // also when the media block is empty: the line belongs to the section
  AppendFixedRun(sink, FixedRun::FeedDuplexSeparation);
  AppendPageSizeCheckBlock(sink, sheet.trayCheck);
  AppendFixedRun(sink, FixedRun::Colour);
}

void AppendPageSetupFeatures(ByteSink& sink) { AppendFixedRun(sink, FixedRun::PageSetup); }

std::string MysetupLine(const SheetFeatures& sheet) {
  return "/mysetup [ 72 600 V 0 0 -72 600 V " + Translation(sheet) + " ] def\r\n";
}

}  // namespace vm::job
