// The sheet's media on the main window: the paper tray, the media type with the white-toner
// presets and margins it brings, and the two peel-corner buttons of the transfer sheets.
#pragma once

#include "app/app.h"

namespace vm::app {

// A tray was chosen: it is stored, and the focus goes back to the preview's swatch.
void OnTrayChosen(App& app, ui::Window& window);

// A media type was chosen: its presets, its peel corner, the bottom-margin rule and a fit to the
// printable area, then a new layout.
void OnMediaChosen(App& app, ui::Window& window);

// One of the peel-corner buttons: at most one corner peels at a time.
void OnPeelButton(App& app, ui::Window& window, int button);

}  // namespace vm::app
