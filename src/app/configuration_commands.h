// "&Save Settings", "&Load Settings" and "&Load Defaults": the print settings a user keeps under
// a name of their own, brought back onto the main window, or the window's settings as delivered.
//
// A configuration drives these controls of the main window:
//   "White Mask %"  -> the "White only Density" slider and its value ("100%")
//   "TonerPercent"  -> the "Add White Threshold" slider and its value (" 50%")
//   "Display"       -> "Display White"
//   "TonerOn"       -> "Print White"
//   "TonerSave"     -> "Threshold on", which lets the add-white threshold save white toner
//   "Brightness"    -> the brightness slider and the number beside it
// "White Overlay %" has no control; it is kept with the start settings.
#pragma once

#include <string>

#include "app/app.h"
#include "settings/saved_configuration.h"

namespace vm::app {

// What the window's controls and the per-user settings hold now, as a save writes it.
settings::SavedConfiguration ConfigurationFromWindow(const App& app, const ui::Window& window);

// The save dialog, then the chosen file written whole; a failed write is shown and leaves an
// existing file as it was.
void SaveSettingsCommand(App& app, ui::Window& window);

// The delivered configurations copied for the user, the open dialog, then the chosen file
// applied (ApplyConfiguration). False when the user cancelled or the file could not be read;
// then nothing but the copied delivered files has changed.
bool LoadSettingsCommand(App& app, ui::Window& window);

// Applies a configuration: the posterisation keys and margins into the per-user settings, the
// white-toner controls, brightness and paper onto the window, the printable area and the curve
// table. Margins below the printer's minimum are raised to it; margins that leave no printable
// area on the chosen sheet are refused with a message and the previous ones stay. The caller
// redraws the picture and redoes the layout.
void ApplyConfiguration(App& app, ui::Window& window,
                        const settings::SavedConfiguration& configuration);

// The window's colour and print controls, the margins, posterisation and per-user settings back
// to their delivered values. The caller redraws the picture and redoes the layout.
void LoadDefaultsCommand(App& app, ui::Window& window);

}  // namespace vm::app
