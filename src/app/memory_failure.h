// When memory runs out: the picture is either whole and still loaded or not loaded at all, and
// the user is told which.
#pragma once

#include "app/app.h"

namespace vm::app {

// Unloads the picture because its working copies do not fit, and says so.
void UnloadForMemory(App& app, ui::Window& window);

// Says that a command on a whole picture could not be finished for want of memory; the picture
// stays loaded.
void TellNoMemoryToFinish(App& app);

// After a command was cut short by a failed allocation: a picture whose records and grids are
// all there stays loaded; anything less is unloaded. A message says which.
void RecoverFromMemoryFailure(App& app, ui::Window& window);

}  // namespace vm::app
