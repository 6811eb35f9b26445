// The main window as data: its control table in creation order and its menu bar.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/window.h"

namespace vm::app {

// The controls in creation order; the preview takes the given size in pixels.
std::vector<ui::ControlRow> MainWindowControls(int previewWidth, int previewHeight);

// The menu bar with the non-empty recent files at the end of the File menu.
std::vector<ui::Menu> MainWindowMenus(const text::UiTextTable& texts,
                                      const settings::RecentFiles& recent);

// A recent file as the menu shows it: up to 35 characters as they are, a longer name as its
// first 3 characters, "..." and its last 32. Counted in characters, not bytes.
std::string RecentFileLabel(const std::string& path);

}  // namespace vm::app
