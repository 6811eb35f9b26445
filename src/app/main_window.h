// The main window: built from its control table, run modally until it closes.
#pragma once

#include "app/app.h"

namespace vm::app {

enum MainWindowResult {
  kMainWindowClosed = 0,   // closed by its close box, Exit or a signal
  kRebuildMainWindow = 2,  // the language changed: build the window again
};

// The window's table with the stored geometry and the current texts.
ui::WindowForm MainWindowForm(App& app);

// Builds the window, runs it, and returns why it closed. Its geometry is stored on the way out.
int RunMainWindow(App& app);

// "Vellumark - " and the file name, "No File" while no picture is loaded.
std::string MainWindowTitle(const App& app, const std::string& fileName);

}  // namespace vm::app
