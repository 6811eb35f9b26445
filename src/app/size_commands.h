// The picture's printed size on the main window: the size boxes, "Fit to Page", the fit after the
// sheet shrinks, the zoom spinner, the DPI and zoom fields, and the copies boxes held to what fits.
#pragma once

#include "app/app.h"

namespace vm::app {

// The X-size or Y-size box changed: the other side follows in proportion. Like the fitting
// commands below, it leaves the redraw to the caller's RunLayout.
void OnSizeEdited(App& app, ui::Window& window, int box);

// A keystroke in a size box. Only digits and the unit's decimals count: anything else puts the
// sizes in force back. A number waits for Enter, the focus leaving or a pause before it is
// taken, so the copies do not jump through every half-typed value.
void OnSizeTyped(App& app, ui::Window& window, int box);
// Takes the number waiting in a size box, as OnSizeEdited; false when none waits. The caller
// runs the layout.
bool ApplyTypedSize(App& app, ui::Window& window);
// Forgets a number waiting in a size box.
void CancelTypedSize(App& app, ui::Window& window);

// "Fit to Page": one copy filling the printable area; pressed again, back to the natural size.
void FitToPage(App& app, ui::Window& window);

// Shrinks the picture to the printable area when it no longer fits; the copies stay as they are.
void ScaleDownToFit(App& app, ui::Window& window);

// After the sheet or its margins change: a single copy (one across, one down) that no longer
// fits the printable area gets "Fit to Page". Several copies are left alone; the job shrinks
// the gaps between them instead.
void KeepSingleCopyOnSheet(App& app, ui::Window& window);

// The size boxes show the printed size in the user's unit, and a number half typed is dropped.
void RewriteSizeBoxes(App& app, ui::Window& window);

// Enter in a copies box: the typed count is held to what fits.
void LimitTypedCopies(App& app, ui::Window& window, int box);

// The spinners beside the copies boxes and the zoom box; step is +1 or -1.
void StepCopies(App& app, ui::Window& window, int spinner, int step);
void StepZoom(App& app, ui::Window& window, int step);

// The resolution across the sheet and the zoom, as the two fields show them.
void ShowDpiAndZoom(App& app, ui::Window& window);

}  // namespace vm::app
