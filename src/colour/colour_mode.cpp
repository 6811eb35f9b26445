#include "colour/colour_mode.h"

namespace vm::colour {

bool IsBlackMode(const settings::SettingsFiles& files) {
  return settings::ReadSharedSetting(files, "ACTIVE", "Colour Set") == "on";
}

}  // namespace vm::colour
