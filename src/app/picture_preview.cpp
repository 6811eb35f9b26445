/*
 * Turns the loaded picture into the grids that the preview and the print conversion work from, and
 * reads the main window's controls into option sets. ConvertPicture runs the colour transform,
 * then RefreshImage, then rewrites the size boxes. RefreshImage is public as well and keeps the
 * layout's size pair in step with rotation through sizesRotated. RenderTile samples the preview
 * grid that RefreshImage built, so it draws nothing until a refresh has filled that grid.
 */
#include "app/picture_preview.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/colour_management_commands.h"
#include "app/main_window_ids.h"
#include "app/memory_failure.h"
#include "app/progress_bar.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "colour/colour_mode.h"
#include "colour/colour_settings.h"
#include "colour/preview_grids.h"
#include "colour/preview_tile.h"

namespace vm::app {

namespace {

double ValueOf(const ui::Window& window, int valueText) {
  return settings::LenientNumber(window.text(valueText));
}

// Read fresh from the window on each call, so a tile follows the value boxes and check marks as
// they stand when it is drawn.
colour::TileOptions TileOptionsFromWindow(const ui::Window& window) {
  colour::TileOptions options;
  options.addWhitePercent = ValueOf(window, id::kAddWhiteValue);
  options.whiteDensityPercent = ValueOf(window, id::kWhiteDensityValue);
  options.brightness = settings::LenientInt(window.text(id::kBrightnessValue));
  options.thresholdOn = window.checked(id::kThresholdOn);
  options.printWhite = window.checked(id::kPrintWhite);
  options.printCmy = window.checked(id::kPrintCmy);
  options.displayWhite = window.checked(id::kDisplayWhite);
  options.rotate = window.checked(id::kRotate);
  return options;
}

}  // namespace

// The order matters: transform first, then grids built from the ink picture, then size boxes that
// read the sizes RefreshImage set. A failed transform empties both grids, so RenderTile returns
// empty; a failed refresh has already unloaded through UnloadForMemory.
bool ConvertPicture(App& app, ui::Window& window) {
  if (!ApplyColourTransform(app, window)) {
    app.inkGrid = {};
    app.previewGrid = {};
    return false;
  }
  if (!RefreshImage(app, window)) return false;
  RewriteSizeBoxes(app, window);
  return true;
}

bool RefreshImage(App& app, ui::Window& window) {
  // Counted even when there is no ink picture and the call returns early.
  ++app.state.pictureRefreshes;
  const image::SourceImage& picture = app.picture;
  // No ink picture means nothing to rebuild, and that counts as success, so callers carry on.
  if (picture.inkImage.empty()) return true;
  colour::GridOrientation orientation;
  orientation.mirror = window.checked(id::kMirror);
  orientation.flip = window.checked(id::kFlip);
  orientation.rotate = window.checked(id::kRotate);
  // Checked before the grids are made, as the loader and the transform check theirs.
  const std::uint64_t limit = app.pictureMemoryLimitBytes;
  // A limit of 0 means no limit; the size checked covers the picture and both grids together, so a
  // picture that decoded can still be refused here.
  const bool fits =
      limit == 0 || colour::PictureWithGridsBytes(picture.width, picture.height) <= limit;
  if (!fits || !colour::BuildGrids(picture.inkImage, picture.width, picture.height, orientation,
                                   app.inkGrid, app.previewGrid,
                                   ProgressBarForRows(app, window, picture.height))) {
    // A refused size and a failed build both unload, so false here always means nothing is loaded
    // any more.
    UnloadForMemory(app, window);
    return false;
  }
  const colour::OrientedSize size =
      colour::OrientedSizeOf(picture.width, picture.height, orientation.rotate);
  AppState& state = app.state;
  state.outWidth = size.width;
  state.outHeight = size.height;
  // imageSizeX/Y hold the print size in the current orientation and sizesRotated records which
  // one, so the pair swaps only when rotation changed. Example: 300 x 200 with Rotate newly
  // checked becomes 200 x 300; a second refresh with Rotate still on leaves it.
  if (state.sizesRotated != orientation.rotate) {
    std::swap(state.imageSizeX, state.imageSizeY);
    state.sizesRotated = orientation.rotate;
  }

  const bool black = colour::IsBlackMode(app.settings);
  colour::PosteriseSettings posterise = colour::ReadPosteriseSettings(app.settings, black);
  // Posterising changes the preview grid in place; the next refresh rebuilds it from the ink
  // picture before posterising again.
  if (!posterise.on) return true;
  posterise.options.full = colour::PreviewFullStrength(window.checked(id::kThresholdOn));
  app.ui.setBusyCursor(true);
  colour::PosterisePreview(app.previewGrid, black, posterise.options,
                           ProgressBarForRows(app, window, app.previewGrid.height));
  app.ui.setBusyCursor(false);
  return true;
}

// The tile is the picture's print size against the paper, scaled to the page's preview pixels; a
// zero-sized tile or an empty preview grid gives an empty buffer.
ui::PixelBuffer RenderTile(App& app, const ui::Window& window, int pageWidth, int pageHeight) {
  const AppState& state = app.state;
  const colour::TileSize size =
      colour::TileSizeFor(pageWidth, pageHeight, state.imageSizeX, state.imageSizeY,
                          state.paperWidth, state.paperHeight);
  if (size.width <= 0 || size.height <= 0 || app.previewGrid.pixels.empty()) return {};
  std::vector<std::uint8_t> records = colour::SampleTile(
      app.previewGrid, state.outWidth, state.outHeight, size, TileOptionsFromWindow(window));
  // The untouched records go to TileFromScreenPixels alongside the converted copy, so only the
  // copy is turned into screen colours.
  std::vector<std::uint8_t> screen = records;
  if (!InkRecordsToScreen(app, screen, size.width, size.height)) return {};
  return colour::TileFromScreenPixels(std::move(screen), records, size);
}

// Mostly the same controls as TileOptionsFromWindow, plus the mode, posterise and rich-black
// choices read from the settings.
colour::PlaneOptions PlaneOptionsFromWindow(const App& app, const ui::Window& window) {
  colour::PlaneOptions options;
  options.blackMode = colour::IsBlackMode(app.settings);
  options.posterise = colour::ReadPosteriseSettings(app.settings, options.blackMode);
  options.richBlack = colour::RichBlackOn(app.settings);
  options.thresholdOn = window.checked(id::kThresholdOn);
  options.printWhite = window.checked(id::kPrintWhite);
  options.printCmy = window.checked(id::kPrintCmy);
  options.rotate = window.checked(id::kRotate);
  options.whiteDensityPercent = ValueOf(window, id::kWhiteDensityValue);
  options.addWhitePercent = ValueOf(window, id::kAddWhiteValue);
  options.brightness = settings::LenientInt(window.text(id::kBrightnessValue));
  return options;
}

}  // namespace vm::app
