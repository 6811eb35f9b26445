#include "app/layout_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "app/artwork.h"
#include "app/main_window_ids.h"
#include "app/picture_preview.h"
#include "colour/colour_mode.h"
#include "colour/preview_tile.h"
#include "layout/margins.h"
#include "layout/page_layout.h"
#include "platform/rounding.h"
#include "text/units.h"

namespace vm::app {

namespace {

constexpr ui::Rgb kPreviewGrey{128, 128, 128};  // around the sheet
constexpr ui::Rgb kPrintableEdge{160, 160, 160};  // dots along the printable area
constexpr int kMostCopies = 99;
constexpr double kSmallestZoomedSide = 14;  // points; the zoom spinner stops above this
constexpr double kFitTolerance = 0.99999;   // a fit this close to 1 means it already filled
constexpr double kZoomClickSeconds = 0.35;  // clicks closer than this speed the zoom up
constexpr int kMarkerPoints = 72;           // the peel markers are an inch square

// The zoom step after this many quick clicks in a row: 2 for 1 and 2, 4 for 3 to 7, ...
struct ZoomStepRow {
  int upToClicks;
  int step;  // points
};
constexpr ZoomStepRow kZoomSteps[] = {{2, 2}, {7, 4}, {11, 8}, {14, 16}, {16, 32}};
constexpr int kFastestZoomStep = 64;

int ZoomStepFor(int clicks) {
  for (const ZoomStepRow& row : kZoomSteps) {
    if (clicks <= row.upToClicks) return row.step;
  }
  return kFastestZoomStep;
}

double SecondsNow(const App& app) {
  if (app.clockSeconds) return app.clockSeconds();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool HasSize(const AppState& state) { return state.imageSizeX > 0 && state.imageSizeY > 0; }

layout::Placement CheckedPlacement(const ui::Window& window) {
  if (window.checked(id::kPlaceTopLeft)) return layout::Placement::TopLeft;
  if (window.checked(id::kPlaceTopCentre)) return layout::Placement::TopCentre;
  if (window.checked(id::kPlaceTopRight)) return layout::Placement::TopRight;
  return layout::Placement::Centre;
}

int TypedCopies(const ui::Window& window, int box) {
  return std::clamp(settings::LenientInt(window.text(box)), 1, kMostCopies);
}

// The zoom follows the size across the sheet, which is the picture's height when turned.
void UpdateZoom(AppState& state) {
  if (state.naturalSizeX > 0) {
    state.zoom = (state.sizesRotated ? state.imageSizeY : state.imageSizeX) / state.naturalSizeX;
  }
}

void ShowDpiAndZoom(App& app, ui::Window& window) {
  // Pixels across the sheet over the size across it, so a turned picture keeps its resolution.
  window.setText(id::kDpi, text::FormatDpi(app.state.outWidth, app.state.imageSizeX));
  window.setText(id::kZoom, text::FormatZoom(app.state.zoom));
}

// Scales both sides by the factor that makes the picture fill the printable area.
double FillPrintableArea(AppState& state) {
  double scale = state.printableWidth / state.imageSizeX;
  if (state.imageSizeY * scale >= state.printableHeight) {
    scale = state.printableHeight / state.imageSizeY;
  }
  state.imageSizeX *= scale;
  state.imageSizeY *= scale;
  return scale;
}

// "Fit to Page" without the copies: fill the printable area, or go back to the natural size
// when the picture already filled it and the natural size fits.
void FitSizes(App& app, ui::Window& window) {
  AppState& state = app.state;
  if (!HasSize(state) || state.printableWidth <= 0 || state.printableHeight <= 0) return;
  const double scale = FillPrintableArea(state);
  const double naturalAcross = state.sizesRotated ? state.naturalSizeY : state.naturalSizeX;
  const double naturalDown = state.sizesRotated ? state.naturalSizeX : state.naturalSizeY;
  if (scale > kFitTolerance && scale <= 1.0 && naturalAcross < state.printableWidth &&
      naturalDown < state.printableHeight) {
    state.imageSizeX = naturalAcross;
    state.imageSizeY = naturalDown;
  }
  UpdateZoom(state);
  RewriteSizeBoxes(app, window);
}

ui::PixelBuffer Turned(const ui::PixelBuffer& picture) {
  ui::PixelBuffer turned = picture;
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  for (size_t i = 0; i < pixels; ++i) {
    std::copy_n(picture.bgra.begin() + static_cast<std::ptrdiff_t>(i * ui::kBytesPerPixel),
                ui::kBytesPerPixel,
                turned.bgra.begin() +
                    static_cast<std::ptrdiff_t>((pixels - 1 - i) * ui::kBytesPerPixel));
  }
  return turned;
}

// Which peel marker shows, and in which pair of corners: top left with bottom right, or top
// right with bottom left. Nothing for other media or with both peel buttons off.
struct PeelMarkers {
  const char* picture = nullptr;
  bool leftTop = false;
};

PeelMarkers PeelMarkersFor(layout::PeelingMedia media, const ui::Window& window) {
  const bool rightOn = window.checked(id::kPeelRight);
  const bool leftOn = window.checked(id::kPeelLeft);
  if (media == layout::PeelingMedia::None || (!rightOn && !leftOn)) return {};
  // The sheet that peels from a corner and the plain one peel the opposite way round.
  const bool sheetCorner = (media == layout::PeelingMedia::TransferFiSheet) == rightOn;
  return sheetCorner ? PeelMarkers{"#141", true} : PeelMarkers{"#140", false};
}

void DrawPeelMarkers(App& app, const ui::Window& window, const layout::CopyLayout& copies,
                     ui::PixelBuffer& page) {
  const PeelMarkers markers = PeelMarkersFor(app.state.peelingMedia, window);
  if (markers.picture == nullptr) return;
  const int width = platform::RoundToInt(static_cast<double>(kMarkerPoints) * page.width /
                                         app.state.paperWidth);
  const int height = platform::RoundToInt(static_cast<double>(kMarkerPoints) * page.height /
                                          app.state.paperHeight);
  const ui::PixelBuffer upright = DrawArtworkSized(markers.picture, width, height);
  if (upright.bgra.empty()) return;
  const int left = copies.marginLeft;
  const int right = copies.marginLeft + copies.printableWidth - width;
  const int top = copies.marginTop;
  const int bottom = copies.marginTop + copies.printableHeight - 1 - height;
  DrawOver(page, Turned(upright), markers.leftTop ? left : right, top);
  DrawOver(page, upright, markers.leftTop ? right : left, bottom);
}

// Every other pixel along the edge of the printable area, so the sheet shows where the printer
// cannot reach; copies are drawn over it.
void DrawPrintableEdge(ui::PixelBuffer& page, const layout::CopyLayout& copies) {
  const int x0 = copies.marginLeft, y0 = copies.marginTop;
  const int x1 = x0 + copies.printableWidth - 1, y1 = y0 + copies.printableHeight - 1;
  if (x1 <= x0 || y1 <= y0) return;
  for (int x = x0; x <= x1; x += 2) {
    ui::FillRect(page, x, y0, 1, 1, kPrintableEdge);
    ui::FillRect(page, x, y1, 1, 1, kPrintableEdge);
  }
  for (int y = y0; y <= y1; y += 2) {
    ui::FillRect(page, x0, y, 1, 1, kPrintableEdge);
    ui::FillRect(page, x1, y, 1, 1, kPrintableEdge);
  }
}

// The background's first pageWidth x pageHeight pixels, row after row, as the page picture;
// white where the background runs out.
ui::PixelBuffer PageFromBackground(const ui::PixelBuffer& background, int pageWidth,
                                   int pageHeight) {
  const std::size_t bytes = static_cast<std::size_t>(pageWidth) *
                            static_cast<std::size_t>(pageHeight) * ui::kBytesPerPixel;
  if (background.bgra.size() < bytes) {
    ui::PixelBuffer page = ui::MakePixelBuffer(pageWidth, pageHeight, {255, 255, 255});
    std::copy(background.bgra.begin(), background.bgra.end(), page.bgra.begin());
    return page;
  }
  ui::PixelBuffer page;
  page.width = pageWidth;
  page.height = pageHeight;
  page.bgra.assign(background.bgra.begin(),
                   background.bgra.begin() + static_cast<std::ptrdiff_t>(bytes));
  return page;
}

void ShowPage(ui::Window& window, const ui::PixelBuffer& page, int width, int height) {
  // The page at the top left, grey to its right and below it.
  ui::PixelBuffer preview;
  preview.width = width;
  preview.height = height;
  preview.bgra.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * ui::kBytesPerPixel);
  const size_t rowBytes = static_cast<size_t>(page.width) * ui::kBytesPerPixel;
  for (int row = 0; row < page.height; ++row) {
    std::copy_n(page.bgra.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                preview.bgra.begin() +
                    static_cast<std::ptrdiff_t>(row) * width * ui::kBytesPerPixel);
  }
  ui::FillRect(preview, page.width, 0, width - page.width, page.height, kPreviewGrey);
  ui::FillRect(preview, 0, page.height, width, height - page.height, kPreviewGrey);
  window.setPicture(id::kPreview, preview);
}

void ShowCopies(ui::Window& window, const layout::CopyLayout& copies) {
  window.setText(id::kXCopies, std::to_string(copies.across));
  window.setText(id::kYCopies, std::to_string(copies.down));
  window.setText(id::kTotalCopies, std::to_string(copies.across * copies.down));
  for (int button :
       {id::kPlaceTopLeft, id::kPlaceTopCentre, id::kPlaceTopRight, id::kPlaceCentre}) {
    window.enable(button, copies.placementEnabled);
  }
}

void Publish(AppState& state, const layout::CopyLayout& copies) {
  state.copiesAcross = copies.across;
  state.copiesDown = copies.down;
  state.copyLeft = copies.leftPoints;
  state.copyTop = copies.topPoints;
  state.copySpacingX = copies.spacingXPoints;
  state.copySpacingY = copies.spacingYPoints;
}

// The size box of one axis in points, read with the factors the copies limit uses.
double TypedSizePoints(App& app, const ui::Window& window, int box) {
  return text::FromTyped(settings::LenientNumber(window.text(box)), text::StoredUnit(app.settings));
}

}  // namespace

void StartPage(App& app) {
  AppState& state = app.state;
  const layout::Margins margins = layout::ApplyMarginMinimum(app.settings);
  state.paperWidth = 595;
  state.paperHeight = 842;
  const layout::PrintableArea area =
      layout::PrintableAreaOf(state.paperWidth, state.paperHeight, margins);
  state.printableWidth = area.width;
  state.printableHeight = area.height;
}

void RunLayout(App& app, ui::Window& window) {
  AppState& state = app.state;
  ++state.layoutRuns;
  if (state.imageLoaded == 0 || state.paperWidth <= 0 || state.paperHeight <= 0) return;
  const ui::PixelBuffer& background = state.previewBackground;
  if (background.width <= 0 || background.height <= 0) return;

  layout::CopyLayoutInput input;
  input.page = layout::PreviewPageFor(background.width, background.height, state.paperWidth,
                                      state.paperHeight);
  if (input.page.width <= 0 || input.page.height <= 0) return;
  input.paperWidth = state.paperWidth;
  input.paperHeight = state.paperHeight;
  input.margins = layout::ReadWholePointMargins(app.settings);
  const ui::PixelBuffer tile = RenderTile(app, window, input.page.width, input.page.height);
  input.tileWidth = tile.width;
  input.tileHeight = tile.height;
  input.autoTile = window.checked(id::kAutoTile);
  input.typedAcross = TypedCopies(window, id::kXCopies);
  input.typedDown = TypedCopies(window, id::kYCopies);
  input.checked = CheckedPlacement(window);

  ShowDpiAndZoom(app, window);
  const layout::CopyLayout copies = layout::LayOutCopies(input);
  ShowCopies(window, copies);
  Publish(state, copies);

  ui::PixelBuffer page = PageFromBackground(background, input.page.width, input.page.height);
  DrawPrintableEdge(page, copies);
  if (!tile.bgra.empty()) {
    const bool black = colour::IsBlackMode(app.settings);
    for (int j = 0; j < copies.down; ++j) {
      for (int i = 0; i < copies.across; ++i) {
        const int left = copies.left + i * (tile.width + copies.spacingX);
        const int top = copies.top + j * (tile.height + copies.spacingY);
        // The tile's corner goes to the first pixel inside the margins; the compositing counts
        // columns and rows from 1.
        colour::CompositeTile(tile, page, left + 1, top + 1, black);
      }
    }
  }
  DrawPeelMarkers(app, window, copies, page);
  ShowPage(window, page, background.width, background.height);
}

void RewriteSizeBoxes(App& app, ui::Window& window) {
  const AppState& state = app.state;
  if (!HasSize(state)) return;
  const bool wasBusy = app.state.layoutBusy;
  app.state.layoutBusy = true;
  window.setText(id::kXSize,
                 text::ToDisplay(state.imageSizeX, text::LengthField::PictureSize, app.settings));
  window.setText(id::kYSize,
                 text::ToDisplay(state.imageSizeY, text::LengthField::PictureSize, app.settings));
  app.state.layoutBusy = wasBusy;
}

void OnSizeEdited(App& app, ui::Window& window, int box) {
  AppState& state = app.state;
  if (state.layoutBusy || !HasSize(state) || (box != id::kXSize && box != id::kYSize)) return;
  state.layoutBusy = true;
  const double typed = settings::LenientNumber(window.text(box));
  const double points = text::SizeBoxToPoints(typed, text::StoredUnit(app.settings));
  const bool across = box == id::kXSize;
  double& edited = across ? state.imageSizeX : state.imageSizeY;
  double& other = across ? state.imageSizeY : state.imageSizeX;
  const double otherPoints = other * points / edited;
  const auto isSize = [](double value) { return value > 0 && std::isfinite(value); };
  if (!isSize(points) || !isSize(otherPoints)) {
    // Not a size: the boxes go back to the size in force. A negative size counts as none, as
    // does one past any double: either would leave the picture no size to edit or print.
    RewriteSizeBoxes(app, window);
    state.layoutBusy = false;
    return;
  }
  other = otherPoints;
  edited = points;
  window.setText(across ? id::kYSize : id::kXSize,
                 text::ToDisplay(other, text::LengthField::PictureSize, app.settings));
  if (state.imageSizeX > state.printableWidth || state.imageSizeY > state.printableHeight) {
    FitSizes(app, window);
  }
  UpdateZoom(state);
  state.layoutBusy = false;
}

void FitToPage(App& app, ui::Window& window) {
  if (!HasSize(app.state)) return;
  window.setText(id::kXCopies, "1");
  window.setText(id::kYCopies, "1");
  FitSizes(app, window);
}

void ScaleDownToFit(App& app, ui::Window& window) {
  const AppState& state = app.state;
  if (!HasSize(state)) return;
  if (state.imageSizeX > state.printableWidth || state.imageSizeY > state.printableHeight) {
    FitSizes(app, window);
  }
}

void LimitTypedCopies(App& app, ui::Window& window, int box) {
  const bool across = box == id::kXCopies;
  if (!across && box != id::kYCopies) return;
  const double size = TypedSizePoints(app, window, across ? id::kXSize : id::kYSize);
  if (!(size > 0)) return;
  const double printable = across ? app.state.printableWidth : app.state.printableHeight;
  const int fit = layout::CopiesThatFit(printable, size);
  if (settings::LenientInt(window.text(box)) > fit) window.setText(box, std::to_string(fit));
}

void StepCopies(App& app, ui::Window& window, int spinner, int step) {
  if (app.state.imageLoaded == 0) return;
  const bool across = spinner == id::kXCopiesSpinner;
  const int box = across ? id::kXCopies : id::kYCopies;
  int count = settings::LenientInt(window.text(box));
  count = step > 0 ? std::min(kMostCopies, count + 1) : std::max(1, count - 1);
  const double size = TypedSizePoints(app, window, across ? id::kXSize : id::kYSize);
  const double printable = across ? app.state.printableWidth : app.state.printableHeight;
  if (size > 0 && layout::CopiesOverrun(count, printable, size)) count = std::max(1, count - 1);
  window.setText(box, std::to_string(count));
  RunLayout(app, window);
}

void StepZoom(App& app, ui::Window& window, int step) {
  AppState& state = app.state;
  if (state.imageLoaded == 0 || !HasSize(state)) return;
  const double now = SecondsNow(app);
  int points = 1;
  if (now - state.zoomClickSeconds > kZoomClickSeconds || now < state.zoomClickSeconds) {
    state.zoomClicks = 1;
  } else {
    ++state.zoomClicks;
    points = ZoomStepFor(state.zoomClicks);
  }
  state.zoomClickSeconds = now;

  const double x = platform::RoundToInt(state.imageSizeX);
  const double y = platform::RoundToInt(state.imageSizeY);
  if (x <= 0) return;
  double newX = 0, newY = 0;
  if (step > 0) {
    newX = platform::RoundToInt(std::min(x + points, state.printableWidth));
    newY = platform::RoundToInt(newX * y / x);
    if (newY >= state.printableHeight) return;
  } else {
    newX = std::max(x - points, kSmallestZoomedSide);
    newY = platform::RoundToInt(newX * y / x);
    if (newY <= kSmallestZoomedSide) return;
  }
  state.zoom = state.zoom * newX / x;
  state.layoutBusy = true;
  state.imageSizeX = newX;
  state.imageSizeY = newY;
  // An unknown stored unit shows millimetres here too, as in every other length field.
  RewriteSizeBoxes(app, window);
  ShowDpiAndZoom(app, window);
  RunLayout(app, window);
  state.layoutBusy = false;
}

}  // namespace vm::app
