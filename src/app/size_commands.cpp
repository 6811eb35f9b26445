#include "app/size_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "app/main_window_ids.h"
#include "app/sheet_preview.h"
#include "layout/margins.h"
#include "layout/page_layout.h"
#include "layout/picture_size.h"
#include "text/units.h"

namespace vm::app {

namespace {

constexpr int kMostCopies = 99;
constexpr double kZoomClickSeconds = 0.35;  // clicks closer than this speed the zoom up

double SecondsNow(const App& app) {
  if (app.clockSeconds) return app.clockSeconds();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool HasSize(const AppState& state) { return state.imageSizeX > 0 && state.imageSizeY > 0; }

// The zoom follows the size across the sheet, which is the picture's height when turned.
void UpdateZoom(AppState& state) {
  if (state.naturalSizeX > 0) {
    state.zoom = (state.sizesRotated ? state.imageSizeY : state.imageSizeX) / state.naturalSizeX;
  }
}

// "Fit to Page" without the copies: fill the printable area, or go back to the natural size
// when the picture already filled it and the natural size fits.
void FitSizes(App& app, ui::Window& window) {
  AppState& state = app.state;
  if (!HasSize(state) || state.printableWidth <= 0 || state.printableHeight <= 0) return;
  const layout::CopySize natural =
      state.sizesRotated ? layout::CopySize{state.naturalSizeY, state.naturalSizeX}
                         : layout::CopySize{state.naturalSizeX, state.naturalSizeY};
  const layout::CopySize fitted = layout::FitToPrintableArea(
      {state.imageSizeX, state.imageSizeY}, natural, state.printableWidth, state.printableHeight);
  state.imageSizeX = fitted.across;
  state.imageSizeY = fitted.down;
  UpdateZoom(state);
  RewriteSizeBoxes(app, window);
}

// The size box of one axis in points, read with the factors the copies limit uses.
double TypedSizePoints(App& app, const ui::Window& window, int box) {
  return text::FromTyped(settings::LenientNumber(window.text(box)), text::StoredUnit(app.settings));
}

}  // namespace

void ShowDpiAndZoom(App& app, ui::Window& window) {
  // Pixels across the sheet over the size across it, so a turned picture keeps its resolution.
  window.setText(id::kDpi, text::FormatDpi(app.state.outWidth, app.state.imageSizeX));
  window.setText(id::kZoom, text::FormatZoom(app.state.zoom));
}

void RewriteSizeBoxes(App& app, ui::Window& window) {
  const AppState& state = app.state;
  CancelTypedSize(app, window);  // whatever was half typed gives way to the sizes written now
  // The boxes take as many decimals as they show, which follows the unit.
  const int decimals = text::SizeBoxDecimals(text::StoredUnit(app.settings));
  window.setDecimals(id::kXSize, decimals);
  window.setDecimals(id::kYSize, decimals);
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

void OnSizeTyped(App& app, ui::Window& window, int box) {
  AppState& state = app.state;
  if (state.layoutBusy || !HasSize(state) || (box != id::kXSize && box != id::kYSize)) return;
  const int decimals = text::SizeBoxDecimals(text::StoredUnit(app.settings));
  if (!ui::IsDecimalNumberText(window.text(box), decimals)) {
    // Letters or extra decimals got in past the box (pasted, say): back to the sizes in force.
    RewriteSizeBoxes(app, window);
    return;
  }
  // Typing 100 passes through 1 and 10; the copies only follow the number once it stands.
  state.pendingSizeBox = box;
  window.startTimer(id::kSizeTimer, id::kSizePauseMs);
}

bool ApplyTypedSize(App& app, ui::Window& window) {
  const int box = app.state.pendingSizeBox;
  if (box == 0) return false;
  CancelTypedSize(app, window);
  OnSizeEdited(app, window, box);
  return true;
}

void CancelTypedSize(App& app, ui::Window& window) {
  app.state.pendingSizeBox = 0;
  window.stopTimer(id::kSizeTimer);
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

void KeepSingleCopyOnSheet(App& app, ui::Window& window) {
  if (TypedCopies(window, id::kXCopies) + TypedCopies(window, id::kYCopies) != 2) return;
  const AppState& state = app.state;
  // A fit can leave a side a rounding hair over the area; "Fit to Page" on such a copy would
  // toggle back to the picture's own size, so only a real overhang calls for it.
  if (layout::SticksOut(state.imageSizeY, state.printableHeight)) FitToPage(app, window);
  if (layout::SticksOut(state.imageSizeX, state.printableWidth)) FitToPage(app, window);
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
  if (!app.state.pictureLoaded) return;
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
  if (!state.pictureLoaded || !HasSize(state)) return;
  const double now = SecondsNow(app);
  if (now - state.zoomClickSeconds > kZoomClickSeconds || now < state.zoomClickSeconds) {
    state.zoomClicks = 1;
  } else {
    ++state.zoomClicks;
  }
  state.zoomClickSeconds = now;

  const std::optional<layout::ZoomedSize> zoomed =
      layout::ZoomStep({state.imageSizeX, state.imageSizeY}, step > 0,
                       layout::ZoomStepPoints(state.zoomClicks), state.printableWidth,
                       state.printableHeight);
  if (!zoomed) return;
  state.zoom = state.zoom * zoomed->factor;
  state.layoutBusy = true;
  state.imageSizeX = zoomed->size.across;
  state.imageSizeY = zoomed->size.down;
  // An unknown stored unit shows millimetres here too, as in every other length field.
  RewriteSizeBoxes(app, window);
  ShowDpiAndZoom(app, window);
  RunLayout(app, window);
  state.layoutBusy = false;
}

}  // namespace vm::app
