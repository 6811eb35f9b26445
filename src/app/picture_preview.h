// The loaded picture on the main window: its working grids in the final orientation, the
// picture drawn on the sheet in the preview, and the options the print conversion reads.
#pragma once

#include "app/app.h"
#include "colour/plane_conversion.h"
#include "platform/pixel_buffer.h"

namespace vm::app {

// After a load: the colour transform, the grids and the first preview. False when the picture
// could not be converted; it then counts as not loaded.
bool ConvertPicture(App& app, ui::Window& window);

// Rebuilds both grids from the ink picture under "Flip", "Mirror" and "Rotate", sets the
// oriented size and print size, and posterises the preview grid when the mode posterises. When
// the grids do not fit in memory, says so and unloads the picture, then returns false.
bool RefreshImage(App& app, ui::Window& window);

// The picture as drawn on a sheet of pageWidth x pageHeight preview pixels: screen colours with
// coverage. Empty when nothing can be drawn.
ui::PixelBuffer RenderTile(App& app, const ui::Window& window, int pageWidth, int pageHeight);

// The settings and main-window controls a print conversion reads, gathered once.
colour::PlaneOptions PlaneOptionsFromWindow(const App& app, const ui::Window& window);

}  // namespace vm::app
