// Black mode or white mode: which fourth toner the printer carries.
#pragma once

#include "settings/settings_files.h"

namespace vm::colour {

// Shared [ACTIVE] "Colour Set" is "on" when the fourth toner is black; anything else, a missing
// key included, means white. Read afresh at every call: the colour dialog may change it.
bool IsBlackMode(const settings::SettingsFiles& files);

}  // namespace vm::colour
