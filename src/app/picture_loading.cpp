#include "app/picture_loading.h"

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "app/preview_background.h"
#include "app/progress_bar.h"
#include "app/status_line.h"
#include "app/window_commands.h"
#include "image/alpha_scan.h"
#include "image/file_kind.h"
#include "image/initial_fit.h"
#include "image/picture_decoder.h"
#include "text/number_mask.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
// What a decoder helper that gave no picture says; "#" stands for the number.
constexpr int kSlotDecoderStopped = 206;
constexpr int kSlotDecoderTookTooLong = 207;
constexpr int kSlotDecoderMissing = 208;
constexpr int kSlotDecoderNoAnswer = 209;
constexpr const char* kScaleMask = "#%";

void SetProgress(App& app, ui::Window& window, int percent) {
  window.setPosition(id::kProgressBar, percent);
  app.ui.processEvents();
}

// Scaling a picture keeps its pixels and changes how many of them go to an inch.
void ScalePrintSize(image::SourceImage& picture, double factor) {
  const double widthInches = picture.width / picture.xResolution * factor;
  const double heightInches = picture.height / picture.yResolution * factor;
  picture.xResolution = static_cast<float>(picture.xResolution / factor);
  picture.yResolution = static_cast<float>(picture.yResolution / factor);
  picture.printWidth = static_cast<float>(72 * widthInches);
  picture.printHeight = static_cast<float>(72 * heightInches);
}

void FitToPrintableArea(App& app, ui::Window& window) {
  image::SourceImage& picture = app.picture;
  // Until the page is known there is nothing to fit to; the picture keeps its own size.
  if (app.state.printableWidth <= 0 || app.state.printableHeight <= 0) return;
  const image::InitialFitResult fit =
      image::InitialFit(picture.printWidth, picture.printHeight, app.state.printableWidth,
                        app.state.printableHeight);
  if (fit.rotate) window.setChecked(id::kRotate, true);
  if (fit.scale != 1.0) ScalePrintSize(picture, fit.scale);
}

bool AfterLoad(App& app, ui::Window& window) {
  image::SourceImage& picture = app.picture;
  window.setChecked(id::kRotate, false);
  SetProgress(app, window, 2);

  const std::size_t rgbaBytes = static_cast<std::size_t>(picture.width) *
                                static_cast<std::size_t>(picture.height) *
                                image::kRgbaBytesPerPixel;
  std::span<std::uint8_t> rgba(picture.inkImage.data(), rgbaBytes);
  if (!image::HasTransparentPixel(rgba, picture.width, picture.height, RepaintNowAndThen(app))) {
    SetStatus(app, kStatusBackgroundRemoval);
    // Nearly opaque lossless pictures become fully opaque; JPEG and unknown kinds keep their alpha.
    if (picture.fileKind == image::kPictureFileKind) {
      image::MakeOpaque(rgba, picture.width, picture.height, RepaintNowAndThen(app));
    }
  }

  SetStatus(app, kStatusConversionProgress);
  app.state.imagePixelsX = app.state.initialPixelsX = picture.width;
  app.state.imagePixelsY = app.state.initialPixelsY = picture.height;
  app.state.zoom = 1.0;
  window.setText(id::kZoom, text::FormatMask(100, kScaleMask));

  FitToPrintableArea(app, window);
  // The layout's sizes start at the fitted print size, not yet turned.
  app.state.naturalSizeX = app.state.imageSizeX = picture.printWidth;
  app.state.naturalSizeY = app.state.imageSizeY = picture.printHeight;
  app.state.sizesRotated = false;
  if (ConvertPicture(app, window)) return true;
  // The decoded picture could not be converted: nothing is loaded any more.
  UnloadPicture(app, window);
  return false;
}

}  // namespace

void UnloadPicture(App& app, ui::Window& window) {
  app.picture = {};
  app.inkGrid = {};
  app.previewGrid = {};
  app.state.pictureLoaded = false;
  app.state.imagePixelsX = app.state.imagePixelsY = 0;
  app.state.imageSizeX = app.state.imageSizeY = 0;
  window.setTitle(MainWindowTitle(app, ""));
  EnablePrinting(window, false);
  ShowStartPicture(app, window);
}

bool LoadImage(App& app, ui::Window& window, std::string& path) {
  SetProgress(app, window, 1);
  path = image::WithoutQuotes(path);
  window.setText(id::kXCopies, "1");
  window.setText(id::kYCopies, "1");

  image::DecodeOptions options;
  options.flip = window.checked(id::kFlip);
  options.messages = {&app.ui, text::UiText(app.texts, kSlotProduct)};
  options.progress = [&](int percent) { SetProgress(app, window, percent); };
  options.memoryLimitBytes = app.pictureMemoryLimitBytes;
  options.texts = {text::UiText(app.texts, kSlotDecoderStopped),
                   text::UiText(app.texts, kSlotDecoderTookTooLong),
                   text::UiText(app.texts, kSlotDecoderMissing),
                   text::UiText(app.texts, kSlotDecoderNoAnswer)};
  if (!image::DecodePicture(options, path, app.picture)) {
    path.clear();
    return false;
  }
  // The picture before is gone; the new one counts as loaded only once it is converted, so a
  // load cut short by anything leaves nothing that looks loaded.
  app.state.pictureLoaded = false;
  SetProgress(app, window, 70);
  if (AfterLoad(app, window)) {
    app.state.pictureLoaded = true;
    return true;
  }
  path.clear();
  return false;
}

}  // namespace vm::app
