// The ways a picture comes in: the open dialog, a drop on the preview, a recent-file entry of the
// File menu, and the reload that "Flip" asks for.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"

namespace vm::app {

// The "&Open File" command.
void OpenImageCommand(App& app, ui::Window& window);

// Files dropped on the preview: the first one only, and only a picture type the program takes.
void DropOnPreview(App& app, ui::Window& window, const std::vector<std::string>& paths);

// Recent-file entry `number` (1..5) of the File menu chosen.
void ChooseRecentFile(App& app, ui::Window& window, int number);

// "Flip" toggled: the picture is read again with the new row order.
void FlipToggled(App& app, ui::Window& window);

// The open dialog's filters, in their order.
std::vector<ui::FileFilter> PictureFileFilters();

}  // namespace vm::app
