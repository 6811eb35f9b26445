// The "Unit Settings" dialog: three option buttons that store the user's unit the moment one is
// clicked. There is no cancel; the caller refreshes the unit label and the size fields afterwards.
#pragma once

#include "platform/ui.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::text {

// Control ids of the dialog.
namespace unit_dialog {
inline constexpr int kPrompt = 1;
inline constexpr int kMillimetres = 2;
inline constexpr int kCentimetres = 3;
inline constexpr int kInches = 4;
inline constexpr int kOk = 5;
}  // namespace unit_dialog

// The window of the dialog, with captions from `table`.
ui::WindowForm UnitSettingsWindow(const UiTextTable& table);

// Runs the dialog modally; returns when it is closed by "OK" or its close box.
void UnitSettingsDialog(ui::Ui& ui, const UiTextTable& table, const settings::SettingsFiles& files);

}  // namespace vm::text
