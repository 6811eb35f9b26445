/*
 * Stores the four page margins in the user settings under kActive as hundredths of a point and
 * turns them back into points. ReadHundredths and WriteHundredths are the only paths to the stored
 * text, so every reader and writer shares one scale. Startup and media-choice rules rewrite a
 * margin that is below its minimum or equals an old default. The printable area is derived either
 * from a sheet and margins in points or from a driver's paper form in pixels.
 */
#include "layout/margins.h"

#include <algorithm>
#include <cmath>
#include "platform/decimal_text.h"
#include "settings/settings_keys.h"

namespace vm::layout {

namespace {

using settings::section::kActive;
namespace key = settings::key;

double ReadHundredths(const settings::SettingsFiles& files, std::string_view name) {
  const double value =
      settings::LenientNumber(settings::ReadUserSetting(files, kActive, name)) / 100.0;
  return std::isfinite(value) ? value : 0.0;
}

void WriteHundredths(const settings::SettingsFiles& files, std::string_view name, double points) {
  settings::WriteUserSetting(files, kActive, name, HundredthsText(points));
}

double PixelsToPoints(int pixels, int dpi) {
  // A zero or negative dpi gives 0 instead of dividing by it; 36 pixels at 200 dpi is 12.96
  // points.
  return dpi > 0 ? static_cast<double>(pixels) * 72.0 / dpi : 0.0;
}

}  // namespace

Margins ReadMargins(const settings::SettingsFiles& files) {
  return {ReadHundredths(files, key::kTopMargin), ReadHundredths(files, key::kLeftMargin),
          ReadHundredths(files, key::kRightMargin), ReadHundredths(files, key::kBottomMargin)};
}

Margins ReadWholePointMargins(const settings::SettingsFiles& files) {
  const Margins m = ReadMargins(files);
  // Truncation toward zero: 12.96 becomes 12 and 13.08 becomes 13.
  return {std::trunc(m.top), std::trunc(m.left), std::trunc(m.right), std::trunc(m.bottom)};
}

std::string HundredthsText(double points) {
  // Four decimals of a hundredth are more than any unit factor carries; trailing zeros go.
  std::string out = platform::FixedDecimal(points * 100.0, 4);
  // The stripping stops at the decimal point, so "1300.0000" becomes "1300", not "13".
  out.erase(out.find_last_not_of('0') + 1);
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A tiny negative value rounds to "-0.0000", which the stripping leaves as "-0".
  if (out == "-0") out = "0";
  return out;
}

void WriteMargins(const settings::SettingsFiles& files, const Margins& margins) {
  WriteHundredths(files, key::kTopMargin, margins.top);
  WriteHundredths(files, key::kLeftMargin, margins.left);
  WriteHundredths(files, key::kRightMargin, margins.right);
  WriteHundredths(files, key::kBottomMargin, margins.bottom);
}

Margins RaiseToMinimum(const Margins& margins) {
  return {std::max(margins.top, kMinimumMargins.top), std::max(margins.left, kMinimumMargins.left),
          std::max(margins.right, kMinimumMargins.right),
          std::max(margins.bottom, kMinimumMargins.bottom)};
}

Margins ApplyMarginMinimum(const settings::SettingsFiles& files) {
  Margins m = ReadMargins(files);
  struct Side {
    // A reference into m, so raising it changes the returned margins; the const array does not
    // make the referred value const.
    double& value;
    double minimum;
    double standard;
    std::string_view key;
  };
  const Side sides[] = {
      {m.top, kMinimumMargins.top, kStandardMargins.top, key::kTopMargin},
      {m.left, kMinimumMargins.left, kStandardMargins.left, key::kLeftMargin},
      {m.right, kMinimumMargins.right, kStandardMargins.right, key::kRightMargin},
      {m.bottom, kMinimumMargins.bottom, kStandardMargins.bottom, key::kBottomMargin},
  };
  for (const Side& side : sides) {
    if (side.value < side.minimum) {
      // The file gets the standard value while the returned margin is the minimum. For the bottom,
      // the standard 13.07 is itself under the minimum 13.08, so it is written again on each such
      // run and 13.08 is used.
      WriteHundredths(files, side.key, side.standard);
      side.value = side.minimum;
    }
  }
  return m;
}

void ResetStandardMargins(const settings::SettingsFiles& files) {
  WriteMargins(files, kStandardMargins);
}

void ApplyBottomMarginRule(const settings::SettingsFiles& files, bool transferFiSheet) {
  const double bottom = ReadHundredths(files, key::kBottomMargin);
  // Whole points are compared, so any stored bottom from 24.00 to 24.99 counts as the old default.
  if (transferFiSheet || std::trunc(bottom) == kOldBottomMarginPoints) {
    WriteHundredths(files, key::kBottomMargin, kStandardMargins.bottom);
  }
}

PrintableArea PrintableAreaOf(double paperWidth, double paperHeight, const Margins& margins) {
  // Negative results clamp to 0: a 100-point sheet with 60-point left and right margins gives
  // width 0.
  return {std::max(0.0, paperWidth - margins.left - margins.right),
          std::max(0.0, paperHeight - margins.top - margins.bottom)};
}

Margins MarginsOfPaperForm(const platform::PaperForm& form) {
  // Top and bottom use the vertical dpi, left and right the horizontal one.
  return {PixelsToPoints(form.topPixels, form.yDpi), PixelsToPoints(form.leftPixels, form.xDpi),
          PixelsToPoints(form.rightPixels, form.xDpi),
          PixelsToPoints(form.bottomPixels, form.yDpi)};
}

PrintableArea PrintableAreaOfPaperForm(const platform::PaperForm& form) {
  return PrintableAreaOf(PixelsToPoints(form.pageWidthPixels, form.xDpi),
                         PixelsToPoints(form.pageHeightPixels, form.yDpi),
                         MarginsOfPaperForm(form));
}

bool LeavesPrintableArea(double paperWidth, double paperHeight, const Margins& margins) {
  const PrintableArea area = PrintableAreaOf(paperWidth, paperHeight, margins);
  // Both must be strictly positive, so margins that exactly fill the sheet are refused as well.
  return area.width > 0 && area.height > 0;
}

}  // namespace vm::layout
