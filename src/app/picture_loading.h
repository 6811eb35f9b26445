// Loading a picture into the program: the decode, the transparency scan, the natural print size
// and the first fit to the page, with the progress bar and status line kept up to date.
#pragma once

#include <string>

#include "app/app.h"

namespace vm::app {

// Loads `path` (surrounding quotes removed) into app.picture. On success `path` is left without
// its quotes and true is returned; on failure `path` is emptied, every message has been shown and
// the picture loaded before stays as it was.
bool LoadImage(App& app, ui::Window& window, std::string& path);

// Leaves no picture loaded: the picture and its grids freed, the caption saying "No File",
// printing disabled and the start picture in the preview.
void UnloadPicture(App& app, ui::Window& window);

}  // namespace vm::app
