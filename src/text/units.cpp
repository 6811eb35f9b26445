/*
 * Works out lengths in the user's unit from a three-row table holding, for each unit, its stored
 * code, display factors, copies factor, size mask and label slot. Every function looks up its row
 * through RowOf. The overloads that take the settings files re-read the stored code through
 * StoredUnit at each call. ToDisplay turns points into the unit as points x pointsTimes /
 * pointsOver and formats the result with a mask. SizeBoxToPoints uses the inverse of that ratio,
 * while FromTyped uses the separate typedToPoints factor.
 */
#include "text/units.h"

#include <array>
#include <cmath>

#include "text/number_mask.h"

namespace vm::text {
namespace {

// Everything that differs between the units. The factors are single-precision constants, as the
// stored sizes were always computed with them; the arithmetic itself runs in double.
struct UnitRow {
  Unit unit;
  char code;                 // value of [Active] "Unit"
  float pointsTimes;         // points -> unit for display: points x pointsTimes / pointsOver
  float pointsOver;
  float typedToPoints;       // size box in the unit -> points, for the copies limit
  std::string_view sizeMask; // mask of "X Size" and "Y Size"
  int labelSlot;             // UI text of the unit label
};

constexpr std::array<UnitRow, 3> kUnitTable{{
    {Unit::Millimetres, 'M', 25.4f, 72.0f, 2.835f, "#.#", 4},
    {Unit::Centimetres, 'C', 2.54f, 72.0f, 28.35f, "#.##", 3},
    {Unit::Inches, 'I', 1.0f, 72.0f, 72.0f, "#.###", 2},
}};

constexpr std::string_view kZoomMask = "#%";
constexpr std::string_view kDpiMask = "#.##";
constexpr double kPointsPerInch = 72.0;

// A Unit value that is in no row falls back to the millimetre row.
const UnitRow& RowOf(Unit unit) {
  for (const UnitRow& row : kUnitTable) {
    if (row.unit == unit) return row;
  }
  return kUnitTable[0];
}

}  // namespace

// Only an exact upper-case match counts, so "m" or "MM" is nullopt.
std::optional<Unit> ParseUnitCode(std::string_view stored) {
  if (stored.size() != 1) return std::nullopt;
  for (const UnitRow& row : kUnitTable) {
    if (row.code == stored[0]) return row.unit;
  }
  return std::nullopt;
}

char CodeOf(Unit unit) { return RowOf(unit).code; }

Unit StoredUnit(const settings::SettingsFiles& files) {
  return ParseUnitCode(settings::ReadUserSetting(files, kUnitSection, kUnitKey))
      .value_or(Unit::Millimetres);
}

char UnitCode(const settings::SettingsFiles& files) { return CodeOf(StoredUnit(files)); }

bool NormaliseStoredUnit(const settings::SettingsFiles& files) {
  if (ParseUnitCode(settings::ReadUserSetting(files, kUnitSection, kUnitKey))) return false;
  // A one-character text ending in its terminator, i.e. "M".
  const char code[] = {CodeOf(Unit::Millimetres), '\0'};
  settings::WriteUserSetting(files, kUnitSection, kUnitKey, code);
  return true;
}

// Counts the characters after the point: "#.##" has length 4 and its point at 1, giving 2. "#.#"
// gives 1 and "#.###" gives 3.
int SizeBoxDecimals(Unit unit) {
  const std::string_view mask = RowOf(unit).sizeMask;
  const size_t point = mask.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
}

std::string ToDisplay(double points, LengthField field, Unit unit) {
  const UnitRow& row = RowOf(unit);
  // The float factors are widened, so 25.4f carries a small float error. For 720 points the value
  // is about 254.0000, which the "#.#" mask rounds to "254.0".
  const double value =
      points * static_cast<double>(row.pointsTimes) / static_cast<double>(row.pointsOver);
  // Margins use kMarginMask in every unit; only picture sizes take the unit's own mask.
  const std::string_view mask = field == LengthField::Margin ? kMarginMask : row.sizeMask;
  return FormatMask(value, mask);
}

std::string ToDisplay(double points, LengthField field, const settings::SettingsFiles& files) {
  return ToDisplay(points, field, StoredUnit(files));
}

double FromTyped(double number, Unit unit) {
  // Example: 100 centimetres x 28.35 is 2835 points.
  return number * static_cast<double>(RowOf(unit).typedToPoints);
}

double SizeBoxToPoints(double number, Unit unit) {
  const UnitRow& row = RowOf(unit);
  // Example: 100 centimetres x 72 / 2.54 is about 2834.65 points, which shows again as "100.00".
  return number * static_cast<double>(row.pointsOver) / static_cast<double>(row.pointsTimes);
}

int UnitLabelSlot(Unit unit) { return RowOf(unit).labelSlot; }

std::string UnitLabel(const settings::SettingsFiles& files, const UiTextTable& table) {
  return UiText(table, UnitLabelSlot(StoredUnit(files)));
}

// "#%" has one digit position, but a wider integer part is shown in full: a scale of 1.5 gives
// "150%".
std::string FormatZoom(double scale) { return FormatMask(scale * 100.0, kZoomMask); }

std::string FormatDpi(int widthPixels, double printWidthPoints) {
  // The negated test also catches NaN, and isfinite catches infinity. Example: 1200 pixels over
  // 288 points (4 inches) gives "300.00".
  if (!(printWidthPoints > 0.0) || !std::isfinite(printWidthPoints)) {
    return FormatMask(0.0, kDpiMask);
  }
  return FormatMask(widthPixels / (printWidthPoints / kPointsPerInch), kDpiMask);
}

std::string FormatWhiteMaskPercent(int percent) { return std::to_string(percent) + "%"; }

std::string FormatTonerPercent(int percent) { return " " + std::to_string(percent) + "%"; }

}  // namespace vm::text
