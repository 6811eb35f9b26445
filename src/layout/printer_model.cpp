/*
 * Finds the configured printer model in the shared [Install] settings and classifies it. A name
 * containing either wide mark puts the model in the wide class, which decides which papers are
 * offered.
 */
#include "layout/printer_model.h"

#include <array>
#include <string_view>

#include "settings/settings_keys.h"

namespace vm::layout {
namespace {

constexpr std::string_view kDefaultModel = "V711IR";

// A model whose name contains one of these belongs to the wide class.
constexpr std::array<std::string_view, 2> kWideModelMarks = {"920WT", "ES9420WT"};

}  // namespace

PrinterModel ConfiguredPrinterModel(const settings::SettingsFiles& files) {
  std::string name =
      settings::ReadSharedSetting(files, settings::section::kInstall, settings::key::kModel);
  // An empty name read from the settings falls back to the default model.
  return ClassifyPrinterModel(name.empty() ? std::string(kDefaultModel) : name);
}

PrinterModel ClassifyPrinterModel(const std::string& name) {
  PrinterModel model;
  model.name = name;
  for (std::string_view mark : kWideModelMarks) {
    // The mark can appear anywhere in the name; either one is enough.
    if (name.find(mark) != std::string::npos) model.wide = true;
  }
  return model;
}

}  // namespace vm::layout
