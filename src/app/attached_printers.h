// The supported printers attached over USB, as the about box and the margins dialog ask for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "printer/usb_discovery.h"

namespace vm::app {

// The configured model's printer when it is attached. Each search resets the printer kind.
std::optional<printer::UsbPrinterMatch> FindAttachedConfiguredPrinter(App& app);

// One "label Serial instance" line per attached supported printer.
std::vector<std::string> AttachedPrinterLines(App& app);

}  // namespace vm::app
