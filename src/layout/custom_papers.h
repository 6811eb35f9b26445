// Custom paper sizes: the user's own sheets, kept in the shared settings file, section [Papers]:
// "Number" counts them and "Custom1", "Custom2", ... hold one entry each. An entry is eight
// fields separated by "^": name, width, height, class flag, then the top, left, right and bottom
// margins measured for that sheet. Lengths are points (1/72 inch). Also the limits and unit
// factors of the custom paper dialog.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/margins.h"
#include "settings/settings_files.h"

namespace vm::layout {

inline constexpr char kCustomPaperSeparator = '^';
inline constexpr std::size_t kCustomPaperFields = 8;

// A sheet at least this wide (points) is flagged "9" and listed for the wide class only.
inline constexpr double kWideCustomWidth = 612.29;
inline constexpr std::string_view kStandardClassFlag = "0";
inline constexpr std::string_view kWideClassFlag = "9";

// A stored size outside these (points; about 0.35 mm and 35 m) marks a damaged entry, so rounding
// to whole points gives a real sheet and never overflows.
inline constexpr double kSmallestStoredSize = 1.0;
inline constexpr double kLargestStoredSize = 100000.0;

struct CustomPaper {
  std::string name;
  double width = 0, height = 0;  // points
  bool wideClassOnly = false;    // flag "9"
  Margins margins;               // points; a top of 0 means the sheet has no margins of its own
};

// A decimal number filling the whole text, blanks around it allowed: how sizes are stored and
// typed. Text such as "215,9" or "8.5in" is nothing rather than a misread number.
std::optional<double> PlainNumber(std::string_view text);

// "0" below 612.29 points, "9" from there on.
std::string_view ClassFlagFor(double widthPoints);

// The entry text. Width and height have five decimals: "#.#####" under flag "0", "####.#####"
// (whole part padded with blanks to 4 places) under flag "9"; margins always "####.#####". The
// flag follows the width.
std::string FormatCustomPaper(const CustomPaper& paper);

// Nothing for an entry that is not exactly eight fields, has an empty name, or a width or height
// that is not a number from kSmallestStoredSize to kLargestStoredSize. Margins that are not
// positive numbers read as 0.
std::optional<CustomPaper> ParseCustomPaper(std::string_view entry);

// A readable entry and the number of its key ("Custom" followed by the number).
struct StoredCustomPaper {
  int number = 0;
  CustomPaper paper;
};

// The readable entries among Custom1 ... Custom<Number>, in key order. A missing, negative or
// non-numeric count reads as 0; missing and unreadable entries are left out. The file is read
// once, however large the count.
std::vector<StoredCustomPaper> ReadCustomPapers(const settings::SettingsFiles& files);

// The first readable entry of that name (exact, as listed).
std::optional<CustomPaper> FindCustomPaper(const settings::SettingsFiles& files,
                                           std::string_view name);

// Stores the entry under the next number and raises "Number"; returns that number. When the
// count is unusable (missing, negative, not a number) the entry goes after the highest entry
// present, so no stored entry is overwritten.
int AppendCustomPaper(const settings::SettingsFiles& files, const CustomPaper& paper);

// Removes entry `number` (1 ... Number): later entries move up by one, the last key is emptied
// and "Number" goes down by one. Only keys whose text changes are written. False when there is
// no such entry.
bool DeleteCustomPaper(const settings::SettingsFiles& files, int number);

// Whether a name can be stored, trimmed as it will be. A name must not split the entry into
// more fields, must not be read as a fixed paper (first 6 characters, paper_sizes.h), and must
// not repeat a listed custom size, or choosing it from the list would give another sheet.
enum class CustomNameCheck { Usable, Empty, BadCharacter, NamesFixedPaper, Taken };
inline constexpr std::string_view kForbiddenNameCharacters = "^\r\n";
CustomNameCheck CheckCustomPaperName(const settings::SettingsFiles& files, std::string_view name);

// --- The custom paper dialog's limits and units ---

struct SizeLimits {
  double minWidth, maxWidth, minHeight, maxHeight;  // points, both ends allowed
};

// The ranges shown beside the width and height fields in one unit.
struct RangeHints {
  char unitCode;  // 'M' millimetres, 'C' centimetres, 'I' inches
  std::string_view width, height;
};

struct CustomPaperLimits {
  SizeLimits points;
  std::array<RangeHints, 3> hints;
};

// The first set serves the printers in use; the second is chosen for a printer kind of 2 or more.
inline constexpr std::array<CustomPaperLimits, 2> kCustomPaperLimits{{
    {{178.06, 612.29, 360.0, 3744.4},
     {{{'M', "(63...215.9)", "(127..1320.8)"},
       {'C', "(6.3...21.59)", "(12.7..132.08)"},
       {'I', "(2.52...8.50)", "(5.00...52.0)"}}}},
    {{216.0, 929.99, 255.0, 3402.2},
     {{{'M', "(76.2...328.08)", "(89.96..1200.15)"},
       {'C', "(7.62...32.808)", "(8.996..120.015)"},
       {'I', "(3.00...12.91)", "(3.55...47.25)"}}}},
}};
inline constexpr int kSecondLimitsPrinterKind = 2;

const CustomPaperLimits& CustomPaperLimitsFor(int printerKind);
// The hints of the unit; millimetres for an unknown code.
const RangeHints& HintsFor(const CustomPaperLimits& limits, char unitCode);

// Points per unit for sizes typed into the dialog: millimetres 2.835, centimetres 28.35,
// inches 72.
struct DialogUnitFactor {
  char unitCode;
  double pointsPerUnit;
};
inline constexpr std::array<DialogUnitFactor, 3> kCustomPaperUnitFactors{
    {{'M', 2.835}, {'C', 28.35}, {'I', 72.0}}};

// A typed length in the unit, to points; millimetres for an unknown code.
double CustomPaperPoints(double typed, char unitCode);

// Which of the two sizes lie in their range. Sizes that are not positive finite numbers are out
// whatever the limits say.
struct SizeCheck {
  bool widthOk = false, heightOk = false;
  bool ok() const { return widthOk && heightOk; }
};
SizeCheck CheckCustomSize(double widthPoints, double heightPoints, const SizeLimits& limits);

}  // namespace vm::layout
