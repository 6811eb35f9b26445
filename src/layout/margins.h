// The four page margins the printer needs, kept in the per-user settings file as hundredths of a
// point, and the printable area they leave on the sheet. Lengths here are points (1/72 inch).
#pragma once

#include <string>

#include "platform/spooler.h"
#include "settings/settings_files.h"

namespace vm::layout {

struct Margins {
  double top = 0, left = 0, right = 0, bottom = 0;  // points
};

// What every run starts from, and what a new paper size resets to.
inline constexpr Margins kStandardMargins{12.96, 12.96, 12.96, 13.07};
// Nothing smaller is ever used or stored.
inline constexpr Margins kMinimumMargins{12.96, 12.96, 12.96, 13.08};
// A stored bottom margin of this many whole points is an old default and gives way to the
// standard one at the next media choice.
inline constexpr int kOldBottomMarginPoints = 24;

struct PrintableArea {
  double width = 0, height = 0;  // points
};

// The stored margins; text that is not a number reads as 0.
Margins ReadMargins(const settings::SettingsFiles& files);
// The stored margins in whole points, each truncated toward zero, as the layout uses them.
Margins ReadWholePointMargins(const settings::SettingsFiles& files);
// Writes each margin as hundredths of a point: 12.96 is "1296", 28.346 is "2834.6".
void WriteMargins(const settings::SettingsFiles& files, const Margins& margins);
std::string HundredthsText(double points);

// Each side raised to its minimum.
Margins RaiseToMinimum(const Margins& margins);

// While the main window is built: a stored margin below its minimum is stored again as the
// standard value and the minimum is used. Returns the margins in use.
Margins ApplyMarginMinimum(const settings::SettingsFiles& files);
void ResetStandardMargins(const settings::SettingsFiles& files);
// After a media choice: the bottom margin goes back to the standard one for the transfer sheet
// that peels from a corner, and when it is the old default.
void ApplyBottomMarginRule(const settings::SettingsFiles& files, bool transferFiSheet);

// The sheet less the margins; never negative.
PrintableArea PrintableAreaOf(double paperWidth, double paperHeight, const Margins& margins);

// Whether the margins leave something of the sheet to print on, across and down. Margins that
// do not are refused with the message in this UI text slot, and the old ones stay.
bool LeavesPrintableArea(double paperWidth, double paperHeight, const Margins& margins);
inline constexpr int kNoPrintableAreaSlot = 210;

// A driver's paper form in points: its unprintable strips as margins, and the sheet.
Margins MarginsOfPaperForm(const platform::PaperForm& form);
PrintableArea PrintableAreaOfPaperForm(const platform::PaperForm& form);

}  // namespace vm::layout
