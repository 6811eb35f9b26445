// Whether this program's print option set is in force on the printer.
#pragma once

#include "settings/settings_files.h"

namespace vm::printer {

// Shared [Active] "Print Set": "on" or "off"; a missing key counts as off.
bool IsPrintSetOn(const settings::SettingsFiles& files);

// Stores "on" or "off" through the settings functions (a failed write shows their message).
void StorePrintSet(const settings::SettingsFiles& files, bool on);

}  // namespace vm::printer
