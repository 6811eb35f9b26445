// The "Custom Paper Size" dialog: the user types a sheet in the current unit, measures the
// printer's margins for it, stores it under a name, or deletes a stored one.
#pragma once

#include <functional>
#include <string_view>

#include "layout/paper_sizes.h"
#include "platform/ui.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::layout {

// Control ids of the dialog.
namespace custom_paper_dialog {
inline constexpr int kExplanation = 1;
inline constexpr int kWidthCaption = 2;
inline constexpr int kWidth = 3;
inline constexpr int kWidthUnit = 4;
inline constexpr int kWidthHint = 5;
inline constexpr int kHeightCaption = 6;
inline constexpr int kHeight = 7;
inline constexpr int kHeightUnit = 8;
inline constexpr int kHeightHint = 9;
inline constexpr int kNameCaption = 10;
inline constexpr int kName = 11;
inline constexpr int kPrintMargins = 12;
inline constexpr int kSave = 13;
inline constexpr int kDeleteExplanation = 14;
inline constexpr int kList = 15;
inline constexpr int kDelete = 16;
inline constexpr int kExit = 17;
}  // namespace custom_paper_dialog

// What a refused field shows instead of the typed text; while any field shows it, neither
// "Save" nor "Print Margins" acts.
inline constexpr std::string_view kRefusedField = "----";

// What the dialog has the main window do.
struct CustomPaperDialogActions {
  // Runs the margins dialog over `sheet` from the margins stored at the time, asking the
  // printer chosen in the main window. The caller's sheet and printable area must be as before
  // once it returns; the dialog itself puts the stored margins back.
  std::function<void(PaperPoints sheet)> measureMargins;
  // The stored custom sizes changed: the main window's paper list follows them.
  std::function<void()> papersChanged;
};

struct CustomPaperDialogOptions {
  int printerKind = 0;  // chooses the size limits and their hints (CustomPaperLimitsFor)
  CustomPaperDialogActions actions;
};

// Runs the dialog modally; it stores and deletes custom sizes in `files` until "Exit".
void RunCustomPaperDialog(ui::Ui& ui, const text::UiTextTable& texts,
                          const settings::SettingsFiles& files,
                          const CustomPaperDialogOptions& options);

}  // namespace vm::layout
