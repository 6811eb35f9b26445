// The "Colour mode" dialog: which fourth toner the printer carries, and rich black. Both are
// stored as the dialog closes on one of its buttons; the caller shows the mode on its own window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::colour {

// Control ids of the dialog.
namespace colour_mode_dialog {
inline constexpr int kNote = 1;
inline constexpr int kBlack = 2;
inline constexpr int kWhite = 3;
inline constexpr int kRichBlack = 4;
inline constexpr int kExit = 5;
}  // namespace colour_mode_dialog

enum class ColourMode { Black, White };

// How long the printer takes to settle after its driver setting is switched.
inline constexpr std::chrono::milliseconds kPrinterModeSettleTime{1000};

// How choosing white reaches the printer: a white toner needs the printer's own driver setting
// off, so `whiteModeCommand` is sent and the dialog then waits kPrinterModeSettleTime.
struct PrinterModeSwitch {
  // Sends a command as one raw document; false when it did not get through. Empty: nothing is
  // sent and nothing waited for.
  std::function<bool(std::span<const std::uint8_t> command)> send;
  std::vector<std::uint8_t> whiteModeCommand;
  // Waits while the printer takes the switch; empty: the thread sleeps.
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Runs the dialog modally. Returns the mode "Black" or "White" stored, none when the dialog was
// left by "Exit" or its close box.
std::optional<ColourMode> RunColourModeDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                              const settings::SettingsFiles& files,
                                              const PrinterModeSwitch& printer);

}  // namespace vm::colour
