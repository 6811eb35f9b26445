// The user's measurement unit and the numbers shown in it. Lengths inside the program are points
// (1/72 inch); the unit only matters for display and typing. The unit is read from the per-user
// settings file every time it is needed, so a change in the Unit Settings dialog shows at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::text {

enum class Unit { Millimetres, Centimetres, Inches };

// Where the unit is stored: per-user file, [Active] "Unit".
inline constexpr std::string_view kUnitSection = "Active";
inline constexpr std::string_view kUnitKey = "Unit";

// What a length on screen is: the two kinds show different masks.
enum class LengthField {
  PictureSize,  // "X Size" and "Y Size" of the main window
  Margin,       // margin fields, mask "###.##" in every unit
};

// "M", "C" or "I" exactly as stored; anything else (lower case, blanks inside, empty) is nullopt.
std::optional<Unit> ParseUnitCode(std::string_view stored);
char CodeOf(Unit unit);

// 'M', 'C' or 'I' from the settings file, read at each call; any other value counts as 'M'.
char UnitCode(const settings::SettingsFiles& files);
Unit StoredUnit(const settings::SettingsFiles& files);

// Replaces a stored value that is not exactly "M", "C" or "I" (a missing key included) by "M".
// Returns true when the file was rewritten.
bool NormaliseStoredUnit(const settings::SettingsFiles& files);

// Points to the unit and formatted with the field's mask: 720 points in millimetres is "254.0".
std::string ToDisplay(double points, LengthField field, Unit unit);
std::string ToDisplay(double points, LengthField field, const settings::SettingsFiles& files);

// The digits the "X Size" and "Y Size" boxes show and take after the point: 1 for millimetres,
// 2 for centimetres, 3 for inches.
int SizeBoxDecimals(Unit unit);

// A size box's number in the unit, to points, as the copies limit and the copies spinners take
// it: x 2.835, x 28.35 or x 72, so 100 centimetres is 2835 points. Margins typed in the margins
// dialog use that dialog's own factors.
double FromTyped(double number, Unit unit);

// A size typed into the "X Size" or "Y Size" box, to points: the exact inverse of what the boxes
// show, so 254.0 millimetres is 720 points and 100 centimetres about 2834.65. With the copies
// factors instead, typing back the size shown would change it.
double SizeBoxToPoints(double number, Unit unit);

// Text of the unit label beside the size fields ("mm", "cm" or "Inch" in English).
std::string UnitLabel(const settings::SettingsFiles& files, const UiTextTable& table);
int UnitLabelSlot(Unit unit);

// The zoom field: scale x 100 in "#%", so a scale of 1 is "100%".
std::string FormatZoom(double scale);
// The resolution field: picture width in pixels per inch of print width, in "#.##". A print
// width that is not positive gives "0.00" rather than an infinite resolution.
std::string FormatDpi(int widthPixels, double printWidthPoints);
// The white-mask percentage: 100 is "100%".
std::string FormatWhiteMaskPercent(int percent);
// The toner percentage, with a leading blank: 50 is " 50%".
std::string FormatTonerPercent(int percent);

}  // namespace vm::text
