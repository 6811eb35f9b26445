// The "Print Margins" dialog: the four page margins in the user's unit, typed or read from the
// printer driver, and the printable area they leave. Only "OK" stores anything.
#pragma once

#include "app/app.h"

namespace vm::app {

// Control ids of the dialog.
namespace margins_dialog {
inline constexpr int kTop = 1161;
inline constexpr int kLeft = 1155;
inline constexpr int kRight = 1160;
inline constexpr int kBottom = 1152;
inline constexpr int kOk = 1153;
inline constexpr int kGetPrinterMargins = 1154;
inline constexpr int kUnitLabel = 1162;
inline constexpr int kAreaCaption = 1159;
inline constexpr int kArea = 1158;  // "width x height" in the unit
}  // namespace margins_dialog

// Runs the dialog modally over `owner`, the main window, whose printer list names the queue asked
// for its margins. True when "OK" stored the margins and set the printable area.
bool RunMarginsDialog(App& app, ui::Window& owner);

// The printable area of the current sheet from the stored margins.
void RefreshPrintableArea(App& app);

// Whether the main window's media is the transfer sheet that keeps its own bottom margin.
bool MediaIsTransferSheet(const App& app, const ui::Window& main);

}  // namespace vm::app
