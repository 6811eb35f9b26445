// The "Posterise" dialog: the posterisation set of the current colour mode, stored the moment a
// control changes.
#pragma once

#include <functional>

#include "platform/ui.h"
#include "settings/settings_files.h"
#include "text/ui_text_table.h"

namespace vm::colour {

// Control ids of the dialog.
namespace posterise_dialog {
inline constexpr int kPosteriseOn = 1;
inline constexpr int kTwoLevelOn = 2;
inline constexpr int kColours6 = 3;  // the four option buttons store 1 to 4
inline constexpr int kColours12 = 4;
inline constexpr int kColours18 = 5;
inline constexpr int kColours24 = 6;
inline constexpr int kBoundaryCaption = 7;
inline constexpr int kBoundarySlider = 8;
inline constexpr int kBoundaryValue = 9;
inline constexpr int kCropCaption = 10;
inline constexpr int kCropSlider = 11;
inline constexpr int kCropValue = 12;
inline constexpr int kBlackCropCaption = 13;
inline constexpr int kBlackCropSlider = 14;
inline constexpr int kBlackCropValue = 15;
inline constexpr int kLoadDefaults = 16;
inline constexpr int kUpdate = 17;
inline constexpr int kExit = 18;
inline constexpr int kFirstEndMark = 20;  // the "1" and "255" marks beside the sliders
}  // namespace posterise_dialog

// What the dialog asks of the window it was opened from. Either may be empty: nothing is done.
struct PosteriseDialogActions {
  // Draws the picture and the sheet again from the stored set ("Update", "&Load Defaults").
  std::function<void()> redraw;
  // Called as posterisation is switched: the window's "Display White" switch is offered in white
  // mode, and unticked and withdrawn in black mode, which has no white plane to show.
  std::function<void(bool offered)> offerDisplayWhite;
};

// Runs the dialog modally on the current mode's set; returns whether an option was changed since
// it opened or since its last "Update" or "&Load Defaults".
bool RunPosteriseDialog(ui::Ui& ui, const text::UiTextTable& texts,
                        const settings::SettingsFiles& files,
                        const PosteriseDialogActions& actions);

}  // namespace vm::colour
