// The main window's side of the colour options: it runs the colour library's dialogs with the
// program's texts, settings and printer, and shows on its own controls what they decide. Every
// option is stored in the settings files the moment it changes; the conversion and the preview
// read it from there.
#pragma once

#include <string>

#include "app/app.h"

namespace vm::app {

// Sets the main window's white-toner controls and paper tray for the media type of that name
// (its UI text). A name without a preset gets tray 0 with Print White and Mirror unticked.
void ApplyMediaPresets(App& app, ui::Window& main, const std::string& mediaName);

// Runs the colour-mode dialog modally over the main window. Choosing a mode stores it and, for
// white, sends the printer-mode command and waits; the main window's controls then follow it.
void RunColourModeDialog(App& app, ui::Window& main);

// Runs the posterise dialog modally on the current mode's set; "Update" and "&Load Defaults"
// redraw the picture and the sheet. Returns whether an option was changed since it opened or
// since its last "Update" or "&Load Defaults".
bool RunPosteriseDialog(App& app, ui::Window& main);

// The posterise button is underlined while posterisation is on for the current colour mode.
void ShowPosteriseState(const App& app, ui::Window& main);

// The colour options' share of the start of the main window: the white controls enabled by the
// colour mode and the posterise button's underline.
void ApplyColourOptions(App& app, ui::Window& main);

// The colour options' share of "&Load Defaults": the posterise sets of both modes and rich black
// back to their defaults, the switches as at start and the media presets applied again.
void RestoreDefaultColourOptions(App& app, ui::Window& main);

}  // namespace vm::app
