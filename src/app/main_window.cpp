#include "app/main_window.h"

#include "app/main_window_ids.h"
#include "app/window_geometry.h"
#include "layout/printer_model.h"
#include "text/language_dialog.h"
#include "text/language_file.h"
#include "text/units.h"
#include "text/units_dialog.h"

namespace vm::app {

namespace {

using ui::ControlKind;
using ui::ControlRow;
namespace style = ui::style;

// UI slots the main window uses.
constexpr int kSlotProduct = 0;
constexpr int kSlotNoFile = 1;
constexpr int kSlotExit = 7;
constexpr int kSlotMenuFile = 10;
constexpr int kSlotMenuExit = 13;
constexpr int kSlotMenuTools = 14;
constexpr int kSlotMenuUnits = 19;
constexpr int kSlotMenuLanguage = 20;
constexpr int kSlotProductLine = 29;
constexpr int kSlotConversionProgress = 38;
constexpr int kSlotMenuUtility = 129;
constexpr int kSlotTrayText = 122;

std::vector<ControlRow> MainControls() {
  return {
      {ControlKind::Label, id::kStatusLine, kSlotConversionProgress, "", 5, 145, 232, 20,
       style::kCentre},
      {ControlKind::PushButton, id::kExitButton, kSlotExit, "", 130, 380, 100, 30, 0},
      {ControlKind::Label, id::kProductLine, kSlotProductLine, "", 7, 66, 222, 35, style::kCentre},
  };
}

std::vector<ui::Menu> MainMenus(const App& app) {
  const auto text = [&](int slot) { return text::UiText(app.texts, slot); };
  return {
      {text(kSlotMenuFile), {{id::kMenuExit, text(kSlotMenuExit) + "\tAlt+F4", true}}},
      {text(kSlotMenuTools), {{id::kMenuUnitsSettings, text(kSlotMenuUnits), true}}},
      {text(kSlotMenuUtility), {{id::kMenuLanguage, text(kSlotMenuLanguage), true}}},
  };
}

text::LanguageContext LanguageContextOf(const App& app) {
  return {app.programFolder, &app.settings, layout::ConfiguredPrinterModel(app.settings).name};
}

void CloseMainWindow(App& app, ui::Window& window, int result) {
  StoreWindowGeometry(app, window.geometry());
  window.close(result);
}

void OnInit(App& app) {
  const auto prepared = settings::PrepareSettings(
      app.settings, text::UiText(app.texts, kSlotTrayText));
  app.start = prepared.start;
  app.curves = prepared.curves;
  text::NormaliseStoredUnit(app.settings);
}

void HandleMainEvent(App& app, ui::Window& window, const ui::Event& event) {
  using ui::EventKind;
  switch (event.kind) {
    case EventKind::Init:
      OnInit(app);
      break;
    case EventKind::Close:
      StoreWindowGeometry(app, window.geometry());
      break;
    case EventKind::Click:
      if (event.id == id::kExitButton) CloseMainWindow(app, window, kMainWindowClosed);
      break;
    case EventKind::Menu:
      if (event.id == id::kMenuExit) {
        CloseMainWindow(app, window, kMainWindowClosed);
      } else if (event.id == id::kMenuUnitsSettings) {
        text::UnitSettingsDialog(app.ui, app.texts, app.settings);
      } else if (event.id == id::kMenuLanguage) {
        if (text::LanguageDialog(app.ui, app.texts, LanguageContextOf(app))) {
          CloseMainWindow(app, window, kRebuildMainWindow);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

std::string MainWindowTitle(const App& app, const std::string& fileName) {
  const std::string name = fileName.empty() ? text::UiText(app.texts, kSlotNoFile) : fileName;
  return text::UiText(app.texts, kSlotProduct) + " - " + name;
}

int RunMainWindow(App& app) {
  RestoreWindowGeometry(app, app.ui.desktop());

  ui::WindowForm form;
  form.title = MainWindowTitle(app, "");
  form.x = app.state.windowX;
  form.y = app.state.windowY;
  form.width = app.state.windowWidth;
  form.height = app.state.windowHeight;
  form.controls = MainControls();
  form.menus = MainMenus(app);
  form.flags = ui::window_flag::kMainWindow | ui::window_flag::kMinimiseBox;
  form.slotText = [&app](int slot) { return text::UiText(app.texts, slot); };

  return app.ui.runModal(form, [&app](ui::Window& window, const ui::Event& event) {
    HandleMainEvent(app, window, event);
  });
}

}  // namespace vm::app
