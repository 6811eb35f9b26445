/*
 * Reads and stores the shared [Active] "Print Set" value; only the exact text "on" reads as on,
 * and any other stored text reads as off.
 */
#include "printer/print_set.h"

#include "settings/settings_keys.h"

namespace vm::printer {

bool IsPrintSetOn(const settings::SettingsFiles& files) {
  using namespace settings;
  return ReadSharedSetting(files, section::kActive, key::kPrintSet) == "on";
}

void StorePrintSet(const settings::SettingsFiles& files, bool on) {
  using namespace settings;
  WriteSharedSetting(files, section::kActive, key::kPrintSet, on ? "on" : "off");
}

}  // namespace vm::printer
