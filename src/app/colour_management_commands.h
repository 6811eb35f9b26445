// The colour-management commands of the main window: the load transform of a picture with its
// progress and messages, the preview's conversion to screen colour, and the two menu commands
// that choose the input and output profiles.
#pragma once

#include <cstdint>
#include <vector>

#include "app/app.h"

namespace vm::app {

// Converts app.picture.inkImage from red-green-blue-alpha into ink records through the profiles
// in the settings, with the progress bar following the rows. Returns true when converted. On
// failure shows the message, empties the picture (no picture counts as loaded) and returns false;
// after a memory failure it also closes the main window, which ends the program.
bool ApplyColourTransform(App& app, ui::Window& window);

// Converts preview records (5 bytes a pixel) into screen pixels (blue, green, red, 0). When no
// transform can be made, shows "oops! Conversion failure" and leaves `records` as they were.
bool InkRecordsToScreen(App& app, std::vector<std::uint8_t>& records, int width, int height);

// "Select Input Profile" and "Select Output Profile": the open dialog for a profile file; a
// chosen file is stored at once and takes effect for ink at the next picture load.
void SelectInputProfile(App& app);
void SelectOutputProfile(App& app);

}  // namespace vm::app
