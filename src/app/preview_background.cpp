/*
 * Builds and shows the preview's background. Both RedrawPreviewBackground and ShowStartPicture
 * store it in state.previewBackground at the preview's current size. ShowStartPicture also forces
 * the checkerboard and draws the start artwork on a copy.
 */
#include "app/preview_background.h"

#include "app/artwork.h"
#include "app/main_window_ids.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/swatches.h"

namespace vm::app {

void RedrawPreviewBackground(App& app, ui::Window& window) {
  AppState& state = app.state;
  state.previewBackground =
      MakeBackground(state.backgroundIndex, state.previewWidth, state.previewHeight);
  window.setPicture(id::kPreview, state.previewBackground);
}

// Three width bands each get their own artwork: below 450, 450 to 599, and 600 up. Example: a
// width of 500 gets the second.
const char* StartPictureFor(int previewWidth) {
  if (previewWidth < 450) return "#139";
  if (previewWidth < 600) return "#104";
  return "#105";
}

void ShowStartPicture(App& app, ui::Window& window) {
  AppState& state = app.state;
  state.backgroundIndex = kCheckerboardIndex;
  state.previewBackground =
      MakeBackground(state.backgroundIndex, state.previewWidth, state.previewHeight);
  ui::PixelBuffer shown = state.previewBackground;
  const ui::PixelBuffer start = DrawArtwork(StartPictureFor(state.previewWidth));
  // Centred on the copy, so the kept previewBackground has no artwork over it.
  DrawOver(shown, start, (shown.width - start.width) / 2, (shown.height - start.height) / 2);
  window.setPicture(id::kPreview, shown);
}

void ChooseSwatch(App& app, ui::Window& window, int buttonId) {
  const std::optional<Swatch> swatch = SwatchOfButton(buttonId);
  // Choosing the current swatch again does nothing, sparing a rebuild and a re-layout.
  if (!swatch || swatch->index == app.state.backgroundIndex) return;
  app.state.backgroundIndex = swatch->index;
  RedrawPreviewBackground(app, window);
  RunLayout(app, window);
}

}  // namespace vm::app
