// The main window's one handler: every menu item, button, switch, list, slider, spinner, the
// Enter key, the timer, resizing, focus and closing arrive here.
#pragma once

#include <string>

#include "app/app.h"

namespace vm::app {

// Handles one event of the main window.
void HandleMainCommand(App& app, ui::Window& window, const ui::Event& event);

// Whether a control acts on this kind of notification: "Print White", "Threshold on", "Print"
// and "Exit" only on clicks, the tray, media and paper lists only on a confirmed choice, every
// other control on any notification.
bool IsCommandNotification(int controlId, ui::EventKind kind);

// The value label of a slider at a position: "N%" for the two white sliders, (N - 50) x 3 / 10
// rounded toward minus infinity for brightness.
std::string SliderValueText(int sliderId, int position);

}  // namespace vm::app
