// The "Custom Paper Size" dialog: the user types a sheet in the current unit, measures the
// printer's margins for it, stores it under a name, or deletes a stored one.
#pragma once

#include <string_view>

#include "app/app.h"

namespace vm::app {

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

// Runs the dialog modally over the main window `owner`, whose paper list follows the stored
// custom sizes.
void RunCustomPaperDialog(App& app, ui::Window& owner);

}  // namespace vm::app
