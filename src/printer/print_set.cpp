#include "printer/print_set.h"

namespace vm::printer {

bool IsPrintSetOn(const settings::SettingsFiles& files) {
  return settings::ReadSharedSetting(files, "Active", "Print Set") == "on";
}

}  // namespace vm::printer
