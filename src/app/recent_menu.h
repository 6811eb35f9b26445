// The recent-files list as the main window shows it: every change is written to the list file and
// the File menu is rebuilt from what the file now holds.
#pragma once

#include <string>

#include "app/app.h"

namespace vm::app {

void RememberRecentFile(App& app, const std::string& path);
void ForgetRecentFile(App& app, int number);  // 1..5

// The File menu of the open main window rebuilt from app.recentFiles, print items as they were.
void RebuildMainMenu(App& app);

}  // namespace vm::app
