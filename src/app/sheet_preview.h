// The sheet in the main window's preview: the copies laid out from the controls, published in
// points for the print job, and drawn with the picture. Nearly every command ends here.
#pragma once

#include "app/app.h"

namespace vm::app {

// While the main window is built: margins held at their minimum, A4, and its printable area.
void StartPage(App& app);

// The count in a copies box as the layout takes it: at least 1, at most 99.
int TypedCopies(const ui::Window& window, int box);

// Recomputes the copies and their places from the controls and draws the sheet. Does nothing
// while no picture is loaded.
void RunLayout(App& app, ui::Window& window);

}  // namespace vm::app
