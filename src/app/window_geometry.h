// Where the main window opens and what it stores when it closes.
#pragma once

#include <optional>

#include "app/app.h"

namespace vm::app {

// Sets the main window's position, size, aspect and preview size from [Active] "L_Used_*" and
// "T_Used_W", or the centred defaults when they are unusable. `desktop` is in pixels.
void RestoreWindowGeometry(App& app, const ui::Rect& desktop);

// The main window's size after a resize: the window and its preview, in pixels.
struct MainWindowSize {
  int windowWidth = 0, windowHeight = 0;
  int previewWidth = 0, previewHeight = 0;
};

// The size that keeps the preview at 1 : 1.414 for a window dragged to the proposed client size:
// below 1005 x 494 it snaps to that size; the preview follows the height and the width follows
// the preview.
MainWindowSize SizeForDrag(int proposedWidth, int proposedHeight);

// The client height a corner drag must reach for a preview `previewWidth` pixels wide; 0 when no
// drag gives that width (narrower than the smallest window's preview).
int HeightForPreviewWidth(int previewWidth);

// Only the corners resize the window: a drag that changes just the width or just the height is
// an edge drag and gives nullopt (the window keeps its size).
std::optional<MainWindowSize> CornerDragSize(const AppState& state, int proposedWidth,
                                             int proposedHeight);

// Writes the main window's position and size and the preview width into [Active].
void StoreWindowGeometry(App& app, const ui::Rect& frame);

}  // namespace vm::app
