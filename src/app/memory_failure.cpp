/*
 * Decides what survives a failed allocation. PictureIsWhole checks that the picture is loaded and
 * that its ink image and both grids match its pixel count. RecoverFromMemoryFailure then either
 * keeps the picture and reports an unfinished command, or unloads it and reports that it does not
 * fit. Both paths clear the busy cursor and the progress bar before the error box appears.
 */
#include "app/memory_failure.h"

#include <cstdint>

#include "app/main_window_ids.h"
#include "app/picture_loading.h"
#include "app/status_line.h"
#include "colour/ink_grid.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotNoMemoryForPicture = 217;
constexpr int kSlotNoMemoryToFinish = 218;

// Loaded, with the ink records and both grids at the picture's size: nothing half made.
bool PictureIsWhole(const App& app) {
  const image::SourceImage& picture = app.picture;
  if (!app.state.pictureLoaded || picture.width <= 0 || picture.height <= 0) return false;
  // Multiplied in 64 bits: 50000 by 50000 is 2.5 billion pixels, more than a 32-bit int holds.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
  const auto gridPixels = [](int width, int height) {
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  };
  return picture.inkImage.size() == pixels * colour::kInkPixelBytes &&
         gridPixels(app.inkGrid.width, app.inkGrid.height) == pixels &&
         app.inkGrid.pixels.size() == pixels * colour::kInkPixelBytes &&
         gridPixels(app.previewGrid.width, app.previewGrid.height) == pixels &&
         app.previewGrid.pixels.size() == pixels * colour::kPreviewPixelBytes;
}

// The message text comes from the given slot and the box title from slot 0.
void Tell(App& app, int slot) {
  app.ui.messageBox(text::UiText(app.texts, slot), text::UiText(app.texts, kSlotProduct),
                    ui::MessageIcon::Error, ui::MessageButtons::Ok);
}

}  // namespace

void UnloadForMemory(App& app, ui::Window& window) {
  // Freed before the message, so there is room to show it.
  UnloadPicture(app, window);
  app.ui.setBusyCursor(false);
  window.setPosition(id::kProgressBar, 0);
  SetStatus(app, kStatusUnsuitableFile);
  Tell(app, kSlotNoMemoryForPicture);
}

void TellNoMemoryToFinish(App& app) { Tell(app, kSlotNoMemoryToFinish); }

void RecoverFromMemoryFailure(App& app, ui::Window& window) {
  // Any mismatch, even a single grid of the wrong size, unloads the whole picture rather than keep
  // a partial one.
  if (!PictureIsWhole(app)) {
    UnloadForMemory(app, window);
    return;
  }
  app.ui.setBusyCursor(false);
  window.setPosition(id::kProgressBar, 0);
  TellNoMemoryToFinish(app);
}

}  // namespace vm::app
