/*
 * Reads printer device paths from the app's USB devices folder and hands them to the printer
 * library, either to find the configured model or to list each supported attached printer as one
 * line.
 */
#include "app/attached_printers.h"

#include "layout/printer_model.h"
#include "platform/usb_devices.h"

namespace vm::app {

std::optional<printer::UsbPrinterMatch> FindAttachedConfiguredPrinter(App& app) {
  // Cleared before every search, whether or not a match turns up.
  app.state.printerKind = 0;
  return printer::FindConfiguredPrinter(platform::UsbPrinterDevicePaths(app.usbDevicesFolder),
                                        layout::ConfiguredPrinterModel(app.settings).name);
}

std::vector<std::string> AttachedPrinterLines(App& app) {
  std::vector<std::string> lines;
  for (const printer::AttachedPrinter& printer :
       printer::ListAttachedPrinters(platform::UsbPrinterDevicePaths(app.usbDevicesFolder))) {
    lines.push_back(printer.label + " Serial " + printer.instance);
  }
  return lines;
}

}  // namespace vm::app
