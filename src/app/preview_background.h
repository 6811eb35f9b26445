// The sheet's background in the preview area: the swatch colours, the checkerboard and the start
// picture shown before any picture is loaded.
#pragma once

#include "app/app.h"

namespace vm::app {

// Builds the background of the current swatch at the preview's size, keeps it as the preview
// background and shows it.
void RedrawPreviewBackground(App& app, ui::Window& window);

// The checkerboard background with the start picture over it, chosen by the preview width.
void ShowStartPicture(App& app, ui::Window& window);
const char* StartPictureFor(int previewWidth);

// A swatch button: takes its colour unless it is already the current one, then re-lays out.
void ChooseSwatch(App& app, ui::Window& window, int buttonId);

}  // namespace vm::app
