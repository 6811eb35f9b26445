// The "Printer Mode" dialog: switches the printer's own colour conversion off (for jobs from this
// program, which sends finished toner planes) or on (for printing from other applications).
// The choice is stored as [Active] "Print Set" and sent to the printer as a driver-setting
// command.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/ui.h"
#include "printer/printer_mode_command.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::printer {

// Control ids of the dialog.
namespace printer_mode_dialog {
inline constexpr int kNotice = 1;
inline constexpr int kDriverOff = 2;
inline constexpr int kDriverOn = 3;
inline constexpr int kExit = 4;
}  // namespace printer_mode_dialog

// The printer kind (from the search for attached printers) whose model name the notice shows in
// place of the default model's.
inline constexpr int kPrinterKindKx4 = 4;

struct PrinterModeDialogInputs {
  int printerKind = 0;
  // Sends a command as one raw document (the delivery adds the closing byte 4); false when it
  // did not get through. Empty: nothing is sent and nothing waited for.
  std::function<bool(std::span<const std::uint8_t> command)> send;
  // Waits while the printer takes the switch (colour::kPrinterModeSettleTime); empty: the
  // thread sleeps.
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The notice the dialog shows for this printer kind.
std::string PrinterModeNotice(const text::UiTextTable& texts, int printerKind);

// Runs the dialog modally. Returns the setting sent to the printer, none when the dialog was
// left by "Exit" or its close box.
std::optional<DriverSetting> RunPrinterModeDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                                  const settings::SettingsFiles& files,
                                                  const PrinterModeDialogInputs& inputs);

}  // namespace vm::printer
