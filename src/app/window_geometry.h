// Where the main window opens and what it stores when it closes.
#pragma once

#include "app/app.h"

namespace vm::app {

// Sets the main window's position, size, aspect and preview size from [Active] "L_Used_*" and
// "T_Used_W", or the centred defaults when they are unusable. `desktop` is in pixels.
void RestoreWindowGeometry(App& app, const ui::Rect& desktop);

// Writes the main window's position and size and the preview width into [Active].
void StoreWindowGeometry(App& app, const ui::Rect& frame);

}  // namespace vm::app
