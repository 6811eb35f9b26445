#include "app/window_commands.h"

#include <unistd.h>

#include <array>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/preview_background.h"
#include "app/printer_list.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/window_geometry.h"
#include "colour/colour_mode.h"
#include "layout/printer_model.h"
#include "text/language_dialog.h"
#include "text/units.h"
#include "text/units_dialog.h"

namespace vm::app {

namespace {

constexpr const char* kHelpFile = "Vellumark Help.chm";
constexpr int kSlotWhiteMode = 192;
constexpr int kSlotBlackMode = 193;

// The controls that switch with the colour mode.
constexpr std::array<int, 5> kWhiteModeControls = {id::kThresholdOn, id::kPrintWhite,
                                                   id::kPrintCmy, id::kWhiteDensitySlider,
                                                   id::kAddWhiteSlider};

}  // namespace

void CloseMainWindow(App& app, ui::Window& window, int result) {
  StoreWindowGeometry(app, window.geometry());
  window.close(result);
}

void OnUnitsSettings(App& app, ui::Window& window) {
  text::UnitSettingsDialog(app.ui, app.texts, app.settings);
  window.setText(id::kUnitLabel, text::UnitLabel(app.settings, app.texts));
  RewriteSizeBoxes(app, window);
}

void OnLanguage(App& app, ui::Window& window) {
  const text::LanguageContext context{app.programFolder, &app.settings,
                                      layout::ConfiguredPrinterModel(app.settings).name};
  if (text::LanguageDialog(app.ui, app.texts, context)) {
    CloseMainWindow(app, window, kRebuildMainWindow);
  }
}

void OpenHelp(App& app) {
  char folder[4096];
  const std::string current = ::getcwd(folder, sizeof folder) != nullptr ? folder : ".";
  app.ui.openDocument(current + "/" + kHelpFile);
}

void OnSize(App& app, ui::Window& window, const ui::Event& event) {
  const std::optional<MainWindowSize> size = CornerDragSize(app.state, event.width, event.height);
  if (!size) return;  // an edge drag, or no change: the window keeps its size
  AppState& state = app.state;
  state.windowWidth = size->windowWidth;
  state.windowHeight = size->windowHeight;
  state.previewWidth = size->previewWidth;
  state.previewHeight = size->previewHeight;
  const ui::Rect frame = window.geometry();
  window.setGeometry({frame.x, frame.y, state.windowWidth, state.windowHeight});
  const ui::Rect preview = window.controlRect(id::kPreview);
  window.setControlRect(id::kPreview,
                        {preview.x, preview.y, state.previewWidth, state.previewHeight});
  RedrawPreviewBackground(app, window);
  RunLayout(app, window);
}

void ApplyColourModeControls(App& app, ui::Window& window) {
  const bool black = colour::IsBlackMode(app.settings);
  if (black) window.setChecked(id::kDisplayWhite, false);
  window.enable(id::kDisplayWhite, !black);
  for (int control : kWhiteModeControls) window.enable(control, !black);
  window.setText(id::kModeLabel, text::UiText(app.texts, black ? kSlotBlackMode : kSlotWhiteMode));
}

void EnablePrinting(ui::Window& window, bool on) {
  window.enable(id::kPrintButton, on);
  window.enableMenuItem(id::kMenuPrint, on);
  window.enableMenuItem(id::kMenuPrintBlank, on);
}

void OnPrinterTimer(App& app, ui::Window& window) {
  if (window.text(id::kPrinterList).empty()) FillPrinterList(app, window);
  EnablePrinting(window, true);
  window.enable(id::kPrinterList, true);
  if (!app.state.pictureLoaded) EnablePrinting(window, false);
}

}  // namespace vm::app
