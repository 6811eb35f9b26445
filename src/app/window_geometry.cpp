#include "app/window_geometry.h"

#include <algorithm>
#include <string>

#include "platform/rounding.h"

namespace vm::app {

namespace {

using platform::RoundToInt;

constexpr int kCentringHeight = 485;  // pixels; the centring has always used this height
constexpr int kSmallestStoredHeight = 421;
// The preview's left edge and the window chrome around it, in pixels.
constexpr int kPreviewLeft = 695;
constexpr int kPreviewTop = 2;
constexpr int kPreviewWidthToWindow = 707;  // window width = preview width + this
constexpr int kHeightAroundPreview = 30 + 48;

int ReadActiveInt(const App& app, const char* key) {
  return settings::LenientInt(settings::ReadUserSetting(app.settings, "Active", key));
}

}  // namespace

void RestoreWindowGeometry(App& app, const ui::Rect& desktop) {
  AppState& state = app.state;
  state.windowWidth = kStartWindowWidth;
  state.windowHeight = kStartWindowHeight;
  state.windowAspect = static_cast<float>(kStartWindowHeight) / kStartWindowWidth;
  state.previewWidth = kStartPreviewWidth;
  state.previewHeight = kStartPreviewHeight;
  state.windowX = RoundToInt((desktop.width - kStartWindowWidth) / 2.0);
  state.windowY = RoundToInt((desktop.height - kCentringHeight) / 2.0);

  const int x = ReadActiveInt(app, "L_Used_X");
  const int y = ReadActiveInt(app, "L_Used_Y");
  if (x < 0 || y < 0) return;  // last closed off-screen to the left or top
  const int height = ReadActiveInt(app, "L_Used_H");
  if (height < kSmallestStoredHeight) return;

  const int width = ReadActiveInt(app, "L_Used_W");
  // A window that would not fit the desktop, or lies beyond its right or bottom edge, opens
  // centred: it was stored on a larger screen or the file was edited by hand.
  if (width > desktop.width || height > desktop.height || x >= desktop.width ||
      y >= desktop.height) {
    return;
  }
  state.windowX = x;
  state.windowY = y;
  int previewWidth = ReadActiveInt(app, "T_Used_W");
  // 1.414 x the width, the A-series sheet, as the decimal it is: a single-precision 1.414 puts
  // wide previews a pixel out.
  int previewHeight = RoundToInt(1414.0 * previewWidth / 1000.0);
  if (width < kStartWindowWidth || height < kStartWindowHeight) {
    // Narrower or lower than the smallest window: the controls would be cut off.
    const MainWindowSize size = SizeForDrag(width, height);
    state.windowWidth = size.windowWidth;
    state.windowHeight = size.windowHeight;
  } else {
    state.windowWidth = width;
    state.windowHeight = height;
  }
  // A stored preview that does not fit its window takes the size the window's height gives.
  if (previewWidth < 1 || kPreviewLeft + previewWidth > state.windowWidth ||
      kPreviewTop + previewHeight > state.windowHeight) {
    const MainWindowSize size = SizeForDrag(state.windowWidth, state.windowHeight);
    previewWidth = size.previewWidth;
    previewHeight = size.previewHeight;
  }
  state.windowAspect =
      static_cast<float>(state.windowHeight) / static_cast<float>(state.windowWidth);
  state.previewWidth = previewWidth;
  state.previewHeight = previewHeight;
}

MainWindowSize SizeForDrag(int proposedWidth, int proposedHeight) {
  MainWindowSize size;
  size.windowHeight = proposedHeight;
  if (proposedWidth < kStartWindowWidth || proposedHeight < kStartWindowHeight) {
    size.windowHeight = kStartWindowHeight;
  }
  size.previewWidth =
      RoundToInt(1000.0 * (size.windowHeight - kHeightAroundPreview) / 1414.0);
  // At the smallest height the preview alone would make the window 1001 wide, narrower than
  // its controls need; the window keeps its minimum width then.
  size.windowWidth = std::max(kStartWindowWidth, size.previewWidth + kPreviewWidthToWindow);
  size.previewHeight = RoundToInt(1414.0 * size.previewWidth / 1000.0);
  return size;
}

int HeightForPreviewWidth(int previewWidth) {
  // The preview follows the height in steps of 1000 / 1414 of a pixel, so one of the heights
  // around the exact one gives each width.
  const int estimate = RoundToInt(previewWidth * 1414.0 / 1000.0) + kHeightAroundPreview;
  for (int height = estimate - 2; height <= estimate + 2; ++height) {
    if (SizeForDrag(kStartWindowWidth, height).previewWidth == previewWidth) return height;
  }
  return 0;
}

std::optional<MainWindowSize> CornerDragSize(const AppState& state, int proposedWidth,
                                             int proposedHeight) {
  const bool widthChanged = proposedWidth != state.windowWidth;
  const bool heightChanged = proposedHeight != state.windowHeight;
  if (widthChanged != heightChanged) return std::nullopt;  // an edge
  if (!widthChanged) return std::nullopt;                  // nothing moved
  return SizeForDrag(proposedWidth, proposedHeight);
}

void StoreWindowGeometry(App& app, const ui::Rect& frame) {
  app.state.windowX = frame.x;
  app.state.windowY = frame.y;
  const auto write = [&](const char* key, int value) {
    settings::WriteUserSetting(app.settings, "Active", key, std::to_string(value));
  };
  write("L_Used_X", frame.x);
  write("L_Used_Y", frame.y);
  write("L_Used_H", app.state.windowHeight);
  write("L_Used_W", app.state.windowWidth);
  write("T_Used_W", app.state.previewWidth);
}

}  // namespace vm::app
