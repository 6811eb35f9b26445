// Recognising the supported printers among the attached USB printers, without talking to them:
// by the vendor and product identifiers in their device paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::printer {

// The configured printer as found on the bus.
struct UsbPrinterMatch {
  std::string bus;       // "USB"
  std::string label;     // the printer's label, "" when the table has none for it
  std::string instance;  // the device instance: the printer's serial number
};

struct AttachedPrinter {
  std::string label;     // e.g. "ZAR R711(PS)"
  std::string instance;  // serial number
};

// The hardware identifier searched for a configured model, "nomodel" when none applies.
std::string_view HardwareIdForModel(std::string_view modelName);

// The label of a hardware identifier ("vid_06bc&pid_021a", lower case); "" when not listed.
std::string_view LabelOfHardwareId(std::string_view hardwareId);

// The first device path naming the configured model's hardware, compared without case.
std::optional<UsbPrinterMatch> FindConfiguredPrinter(const std::vector<std::string>& devicePaths,
                                                     std::string_view modelName);

// The devices whose hardware identifier has a label, in the order given.
std::vector<AttachedPrinter> ListAttachedPrinters(const std::vector<std::string>& devicePaths);

}  // namespace vm::printer
