// The run of vellumark-print: the program's start, the main window built headless from its
// control table, the user's options set on its controls, and each picture opened and written out
// the way the window's own commands do it. The window's shut-down writes are not made.
#pragma once

#include "app/app.h"
#include "cli/console_ui.h"
#include "cli/print_options.h"

namespace vm::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitPictureFailed = 1;  // a picture could not be loaded, converted, written or sent
inline constexpr int kExitUsage = 2;

// Runs the request on an App whose settings folders (a private copy, see SettingsCopy), texts
// and program folder are set and whose window layer is `ui`. Returns the exit status.
int RunPrintRequest(app::App& app, ConsoleUi& ui, const PrintRequest& request);

// The file name without its folder and last extension: what a picture's outputs are named after.
std::string OutputStem(const std::string& picturePath);

}  // namespace vm::cli
