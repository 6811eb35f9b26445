/*
 * Keeps the colour mode in the shared settings: black only when "Colour Set" reads exactly "on",
 * and storing writes "Print Set" as its opposite.
 */
#include "colour/colour_mode.h"

#include "settings/settings_keys.h"

namespace vm::colour {

bool IsBlackMode(const settings::SettingsFiles& files) {
  return settings::ReadSharedSetting(files, "ACTIVE", "Colour Set") == "on";
}

void StoreColourMode(const settings::SettingsFiles& files, bool black) {
  using namespace settings;
  WriteSharedSetting(files, section::kActive, key::kColourSet, black ? "on" : "off");
  WriteSharedSetting(files, section::kActive, key::kPrintSet, black ? "off" : "on");
}

}  // namespace vm::colour
