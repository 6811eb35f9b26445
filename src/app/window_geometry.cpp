#include "app/window_geometry.h"

#include <cmath>
#include <string>

namespace vm::app {

namespace {

constexpr float kPreviewAspect = 1.414f;  // preview height per width, the A-series sheet
constexpr int kCentringHeight = 485;      // pixels; the centring has always used this height
constexpr int kSmallestStoredHeight = 421;

int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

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
  state.windowHeight = height;
  state.windowWidth = width;
  state.windowAspect = width != 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
  state.windowX = x;
  state.windowY = y;
  state.previewWidth = ReadActiveInt(app, "T_Used_W");
  state.previewHeight = RoundToInt(kPreviewAspect * static_cast<float>(state.previewWidth));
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
