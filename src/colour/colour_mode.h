// Black mode or white mode: which fourth toner the printer carries.
#pragma once

#include "settings/settings_files.h"

namespace vm::colour {

// Shared [ACTIVE] "Colour Set" is "on" when the fourth toner is black; anything else, a missing
// key included, means white. Read afresh at every call: the colour dialog may change it.
bool IsBlackMode(const settings::SettingsFiles& files);

// Stores the mode: "Colour Set" on and "Print Set" off for black, the other way round for white.
void StoreColourMode(const settings::SettingsFiles& files, bool black);

}  // namespace vm::colour
