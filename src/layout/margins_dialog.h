// The "Print Margins" dialog: the four page margins in the user's unit, typed or read from the
// printer driver, and the printable area they leave. Only "OK" stores anything.
#pragma once

#include <optional>
#include <string>

#include "layout/margins.h"
#include "layout/paper_sizes.h"
#include "platform/spooler.h"
#include "platform/ui.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::layout {

// Control ids of the dialog.
namespace margins_dialog {
inline constexpr int kTop = 1161;
inline constexpr int kLeft = 1155;
inline constexpr int kRight = 1160;
inline constexpr int kBottom = 1152;
inline constexpr int kOk = 1153;
inline constexpr int kGetPrinterMargins = 1154;
inline constexpr int kUnitLabel = 1162;
inline constexpr int kAreaCaption = 1159;
inline constexpr int kArea = 1158;  // "width x height" in the unit
}  // namespace margins_dialog

// The sheet the margins are for and the printer that can be asked for its own.
struct MarginsDialogOptions {
  PaperPoints sheet;            // what typed margins are bounded by and taken from
  PrintableArea printableArea;  // shown as the dialog opens, points
  // The queue asked for its margins by "Get Printer Margins"; with no spooler every answer is
  // that the queue did not report them.
  std::string queue;
  platform::Spooler* spooler = nullptr;
  // The button is offered only while the configured printer is attached.
  bool printerAttached = false;
};

// Runs the dialog modally. When "OK" stored the margins, returns the printable area they leave
// on the sheet, for the caller to use; nothing when the dialog was closed otherwise.
std::optional<PrintableArea> RunMarginsDialog(ui::Ui& ui, const text::UiTextTable& texts,
                                              const settings::SettingsFiles& files,
                                              const MarginsDialogOptions& options);

}  // namespace vm::layout
