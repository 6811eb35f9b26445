// The program's run from start-up to shut-down.
#pragma once

#include "app/app.h"

namespace vm::app {

// Runs the program: single-instance check, language, left-over temporary copies, stored margin
// and rich-black fixes, the image library, the main window until it closes, the shut-down writes.
// Returns the exit status (0; a second instance ends at once, also with 0).
int RunVellumark(App& app);

// The same run for a process that already holds the instance lock (the GUI takes it before it
// connects to the display, so a second start ends without touching the display either).
int RunStartedInstance(App& app);

// The steps before the main window is built, after the instance lock is held; the first removes
// the temporary files of settings writes that were killed half-way.
void PrepareStart(App& app);

// The writes after the main window has closed: curve table, standard margins, posterisation off.
void WriteShutdownSettings(App& app);

// Removes the left-over temporary picture copies ("Vtemp.*" files) from `folder`: those of
// processes that have ended and those named without a process id, never the copy another running
// instance is loading.
void DeleteTemporaryCopies(const std::string& folder);

}  // namespace vm::app
