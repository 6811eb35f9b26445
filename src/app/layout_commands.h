// The layout engine of the main window: the printed size of the picture, the copies on the
// sheet, their placement, and the sheet drawn in the preview. Nearly every command ends here.
#pragma once

#include "app/app.h"

namespace vm::app {

// While the main window is built: margins held at their minimum, A4, and its printable area.
void StartPage(App& app);

// Recomputes the copies and their places from the controls and draws the sheet. Does nothing
// while no picture is loaded.
void RunLayout(App& app, ui::Window& window);

// The X-size or Y-size box changed: the other side follows in proportion. Like the fitting
// commands below, it leaves the redraw to the caller's RunLayout.
void OnSizeEdited(App& app, ui::Window& window, int box);

// "Fit to Page": one copy filling the printable area; pressed again, back to the natural size.
void FitToPage(App& app, ui::Window& window);

// Shrinks the picture to the printable area when it no longer fits; the copies stay as they are.
void ScaleDownToFit(App& app, ui::Window& window);

// The size boxes show the printed size in the user's unit.
void RewriteSizeBoxes(App& app, ui::Window& window);

// Enter in a copies box: the typed count is held to what fits.
void LimitTypedCopies(App& app, ui::Window& window, int box);

// The spinners beside the copies boxes and the zoom box; step is +1 or -1.
void StepCopies(App& app, ui::Window& window, int spinner, int step);
void StepZoom(App& app, ui::Window& window, int step);

}  // namespace vm::app
