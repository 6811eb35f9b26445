/*
 * Handles the main window's media controls. A tray choice is stored in the active settings. A
 * media choice applies its presets, peel corner, bottom-margin rule, printable area and fit. The
 * two peel buttons work as an exclusive pair whose pictures follow their checked state. Tray and
 * media choices return the focus to the current background swatch, and media and peel changes end
 * in a new layout.
 */
#include "app/media_commands.h"

#include "app/artwork.h"
#include "app/colour_option_commands.h"
#include "app/main_window_ids.h"
#include "app/page_dialog_commands.h"
#include "app/picture_preview.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/swatches.h"
#include "layout/margins.h"
#include "settings/settings_keys.h"

namespace vm::app {

namespace {

// Peel-position pictures: the right-corner button 1107 and the left-corner button 1108.
constexpr const char* kPeelRightOff = "#142";
constexpr const char* kPeelRightOn = "#144";
constexpr const char* kPeelLeftOff = "#143";
constexpr const char* kPeelLeftOn = "#145";

// Keeps a peel button's checked state and its picture in step; any button other than kPeelRight
// takes the left-corner pictures.
void SetPeel(ui::Window& window, int button, bool on) {
  window.setChecked(button, on);
  const char* picture = button == id::kPeelRight ? (on ? kPeelRightOn : kPeelRightOff)
                                                 : (on ? kPeelLeftOn : kPeelLeftOff);
  window.setPicture(button, DrawArtwork(picture));
}

// backgroundIndex counts from 1: an index of 1 gives kSwatches[0].
int CurrentSwatchButton(const App& app) {
  return kSwatches[static_cast<size_t>(app.state.backgroundIndex - 1)].buttonId;
}

}  // namespace

void OnPeelButton(App& app, ui::Window& window, int button) {
  const bool wasOn = window.checked(button);
  if (wasOn) {
    SetPeel(window, button, false);
  } else {
    // At most one corner peels: turning one on turns the other off.
    SetPeel(window, button == id::kPeelRight ? id::kPeelLeft : id::kPeelRight, false);
    SetPeel(window, button, true);
  }
  RunLayout(app, window);
}


void OnTrayChosen(App& app, ui::Window& window) {
  settings::WriteUserSetting(app.settings, settings::section::kActive, settings::key::kTray,
                             window.text(id::kTrayList));
  window.setFocus(CurrentSwatchButton(app));
}

void OnMediaChosen(App& app, ui::Window& window) {
  app.ui.setBusyCursor(true);
  window.setFocus(CurrentSwatchButton(app));
  // Taken before the presets and the fit, so the size boxes and the image are rewritten only when
  // the mirror state has ended up changed.
  const bool mirrored = window.checked(id::kMirror);
  SetPeel(window, id::kPeelRight, false);
  SetPeel(window, id::kPeelLeft, false);
  const std::string media = window.text(id::kMediaList);
  ApplyMediaPresets(app, window, media);
  // Stays None unless the media text equals one of the two transfer texts, and both of those turn
  // on the right-corner peel.
  app.state.peelingMedia = layout::PeelingMedia::None;
  if (media == text::UiText(app.texts, layout::kTransferFiSheetSlot)) {
    app.state.peelingMedia = layout::PeelingMedia::TransferFiSheet;
    SetPeel(window, id::kPeelRight, true);
  } else if (media == text::UiText(app.texts, layout::kTransferFSlot)) {
    app.state.peelingMedia = layout::PeelingMedia::TransferF;
    SetPeel(window, id::kPeelRight, true);
  }
  // The margin rule is written first because RefreshPrintableArea derives the area from the stored
  // margins, and ScaleDownToFit then fits to that area.
  layout::ApplyBottomMarginRule(app.settings, MediaIsTransferSheet(app, window));
  RefreshPrintableArea(app);
  ScaleDownToFit(app, window);
  if (window.checked(id::kMirror) != mirrored) {
    RewriteSizeBoxes(app, window);
    RefreshImage(app, window);
  }
  KeepSingleCopyOnSheet(app, window);
  RunLayout(app, window);
  app.ui.setBusyCursor(false);
}

}  // namespace vm::app
