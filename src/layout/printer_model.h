// The printer model this installation serves, set when the program is installed.
#pragma once

#include <string>

#include "settings/settings_files.h"

namespace vm::layout {

struct PrinterModel {
  std::string name;   // e.g. "V711IR"
  bool wide = false;  // the wide class: the name contains "920WT" or "ES9420WT"
};

// Shared settings [Install] "Model"; "V711IR" when missing or empty.
PrinterModel ConfiguredPrinterModel(const settings::SettingsFiles& files);
PrinterModel ClassifyPrinterModel(const std::string& name);

}  // namespace vm::layout
