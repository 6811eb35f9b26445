// The main window's "Paper Size" list: filling it for the installed printer model, and what
// choosing an entry does to the sheet, the paper tray and the margins.
#pragma once

#include "app/app.h"

namespace vm::app {

// Refills the paper list: the fixed sizes of the model's class, then the custom sizes it may
// use. The entry selected before stays selected while it is still listed; otherwise "A4" (the
// first entry when there is no "A4").
void FillPaperList(App& app, ui::Window& window);

// The selected paper's size becomes the sheet's, with the tray rule: papers fed by hand force the
// MultiPurpose tray and lock the tray list. False when the entry names no paper any more.
bool TakePaperSheet(App& app, ui::Window& window);

// The selected paper becomes the sheet: its size, the tray rule (papers fed by hand force the
// MultiPurpose tray and lock the tray list), the standard margins unless the media is the
// transfer sheet that keeps its own, a custom size's own margins, and the printable area.
void OnPaperChosen(App& app, ui::Window& window);

}  // namespace vm::app
