// The main window's side of the page dialogs: it runs the layout library's "Print Margins" and
// "Custom Paper Size" dialogs with the program's texts, settings, sheet and printer, and applies
// what they decide to the application state and the main window.
#pragma once

#include "app/app.h"

namespace vm::app {

// Runs the margins dialog modally over `owner`, the main window, whose printer list names the
// queue asked for its margins. True when "OK" stored the margins and set the printable area.
bool RunMarginsDialog(App& app, ui::Window& owner);

// Runs the custom paper dialog modally over the main window `owner`, whose paper list follows
// the stored custom sizes.
void RunCustomPaperDialog(App& app, ui::Window& owner);

// The printable area of the current sheet from the stored margins.
void RefreshPrintableArea(App& app);

// Whether the main window's media is the transfer sheet that keeps its own bottom margin.
bool MediaIsTransferSheet(const App& app, const ui::Window& main);

}  // namespace vm::app
