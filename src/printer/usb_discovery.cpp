/*
 * Picks the supported printers out of device path strings of the form "bus\identity\serial".
 * FindConfiguredPrinter looks up the model's hardware identity through the model table and returns
 * the first USB path containing it. ListAttachedPrinters labels every USB path whose second field
 * is a listed identity.
 */
#include "printer/usb_discovery.h"

#include <cstddef>

#include "printer/printer_models.h"

namespace vm::printer {
namespace {

// Searched for a model without a row; the search refuses it, so no device can match.
constexpr std::string_view kNoModel = "nomodel";
constexpr std::string_view kBusMark = "usb";
constexpr std::string_view kBus = "USB";
constexpr char kFieldSeparator = '\\';

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A to Z are lowered, so the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Field `number` (from 1) of "bus\hardware\instance"; empty when the path has fewer fields.
std::string_view FieldOf(std::string_view path, int number) {
  for (int field = 1; field < number; ++field) {
    const std::size_t separator = path.find(kFieldSeparator);
    // With "USB\ID\SN", field 1 is "USB" and field 3 is "SN". Field 4 is empty, because the search
    // runs out of separators.
    if (separator == std::string_view::npos) return {};
    path.remove_prefix(separator + 1);
  }
  return path.substr(0, path.find(kFieldSeparator));
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string_view HardwareIdForModel(std::string_view modelName) {
  const PrinterModelRow* row = FindPrinterModelRow(modelName);
  return row == nullptr ? kNoModel : row->hardwareId;
}

std::string_view LabelOfHardwareId(std::string_view hardwareId) {
  for (const HardwareLabelRow& row : HardwareLabelRows()) {
    if (row.hardwareId == hardwareId) return row.label;
  }
  return {};
}

std::optional<UsbPrinterMatch> FindConfiguredPrinter(const std::vector<std::string>& devicePaths,
                                                     std::string_view modelName) {
  const std::string_view hardwareId = HardwareIdForModel(modelName);
  // A device whose serial happens to read "nomodel" is still not the configured printer.
  if (hardwareId == kNoModel) return std::nullopt;
  for (const std::string& path : devicePaths) {
    const std::string lower = LowerAscii(path);
    // The identity may appear anywhere in the lowered path, not only in field 2. The instance is
    // taken from the unlowered path, so the serial keeps its case.
    if (!Contains(lower, kBusMark) || !Contains(lower, hardwareId)) continue;
    return UsbPrinterMatch{std::string(kBus), std::string(LabelOfHardwareId(hardwareId)),
                           std::string(FieldOf(path, 3))};
  }
  return std::nullopt;
}

std::vector<AttachedPrinter> ListAttachedPrinters(const std::vector<std::string>& devicePaths) {
  std::vector<AttachedPrinter> printers;
  for (const std::string& path : devicePaths) {
    if (!Contains(LowerAscii(path), kBusMark)) continue;
    // Here a label is found only when the whole second field matches exactly, so an identity with
    // anything appended to it is left out.
    const std::string_view label = LabelOfHardwareId(LowerAscii(FieldOf(path, 2)));
    if (label.empty()) continue;
    printers.push_back({std::string(label), std::string(FieldOf(path, 3))});
  }
  return printers;
}

}  // namespace vm::printer
