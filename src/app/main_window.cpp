#include "app/main_window.h"

#include <new>
#include <utility>

#include "app/artwork.h"
#include "app/colour_option_commands.h"
#include "app/main_commands.h"
#include "app/main_window_form.h"
#include "app/main_window_ids.h"
#include "app/memory_failure.h"
#include "app/paper_commands.h"
#include "app/preview_background.h"
#include "app/printer_list.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/window_commands.h"
#include "app/window_geometry.h"
#include "settings/recent_files.h"
#include "settings/settings_keys.h"
#include "text/units.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotNoFile = 1;
constexpr int kBrightnessStart = 50;
constexpr ui::Rgb kProgressGreen{0, 255, 0};

void ShowArtwork(const ui::WindowForm& form, ui::Window& window) {
  using ui::ControlKind;
  for (const ui::ControlRow& row : form.controls) {
    const bool pictured = row.kind == ControlKind::ImageButton ||
                          row.kind == ControlKind::ImageToggle ||
                          (row.kind == ControlKind::Picture && row.id != id::kPreview);
    if (pictured) window.setPicture(row.id, DrawArtwork(row.literal));
  }
}

void FillFixedLists(App& app, ui::Window& window) {
  for (int slot : layout::kMediaTypeSlots) window.addItem(id::kMediaList, text::UiText(app.texts, slot));
  for (int slot : layout::kTraySlots) window.addItem(id::kTrayList, text::UiText(app.texts, slot));
  const std::string tray =
      settings::ReadUserSetting(app.settings, settings::section::kActive, settings::key::kTray);
  if (!ui::SelectItem(window, id::kTrayList, tray)) {
    ui::SelectItem(window, id::kTrayList, text::UiText(app.texts, layout::kTraySlots.front()));
  }
  // The lists show their items sorted but are chosen by text: the first media type added.
  ui::SelectItem(window, id::kMediaList, text::UiText(app.texts, layout::kMediaTypeSlots.front()));
}

void SelectStoredPrinter(App& app, ui::Window& window) {
  FillPrinterList(app, window);
  const std::string printer =
      settings::ReadUserSetting(app.settings, settings::section::kActive, settings::key::kPrinter);
  if (!ui::SelectItem(window, id::kPrinterList, printer)) window.select(id::kPrinterList, 0);
}

// Everything the window does before the user sees it, in its order.
void BuildMainWindow(App& app, ui::Window& window, const ui::WindowForm& form) {
  app.state.mainWindow = &window;
  app.state.savedFocus = 0;
  app.state.peelingMedia = layout::PeelingMedia::None;

  const auto prepared = settings::PrepareSettings(app.settings, text::UiText(app.texts, 122));
  app.start = prepared.start;
  app.curves = prepared.curves;
  window.setMenus(MainWindowMenus(app.texts, app.recentFiles));

  FillFixedLists(app, window);

  ShowArtwork(form, window);
  ShowStartPicture(app, window);
  window.setBarColour(id::kProgressBar, kProgressGreen);
  window.setFont(id::kProductLine, {"MS Sans Serif", 8, false, false});
  window.setFont(id::kModeLabel, {"Arial Narrow", 12, false, false});

  for (int slider : {id::kWhiteDensitySlider, id::kAddWhiteSlider, id::kBrightnessSlider}) {
    window.setRange(slider, 0, 100);
  }
  // The white sliders start where their labels say; the conversion reads the labels, so the
  // thumbs follow them rather than the other way round.
  for (const auto& [slider, label] : {std::pair{id::kWhiteDensitySlider, id::kWhiteDensityValue},
                                      std::pair{id::kAddWhiteSlider, id::kAddWhiteValue}}) {
    window.setPosition(slider, settings::LenientInt(window.text(label)));
  }
  window.setPosition(id::kBrightnessSlider, kBrightnessStart);
  window.setText(id::kBrightnessValue, "0%");

  SelectStoredPrinter(app, window);

  EnablePrinting(window, false);
  window.enable(id::kTotalCopies, false);
  window.setChecked(id::kAutoTile, false);
  window.setChecked(id::kPrintCmy, true);
  window.setChecked(id::kPlaceCentre, true);

  text::NormaliseStoredUnit(app.settings);
  window.setText(id::kUnitLabel, text::UnitLabel(app.settings, app.texts));
  RewriteSizeBoxes(app, window);  // no sizes yet: only what the boxes take in the unit

  window.setChecked(id::kMirror, false);
  ApplyColourModeControls(app, window);

  ApplyColourOptions(app, window);
  StartPage(app);
  FillPaperList(app, window);
  // After a language switch the picture is still loaded: the window shows it as before.
  RestoreKeptWindow(app, window);
  RunLayout(app, window);

  window.startTimer(id::kPrinterTimer, id::kPrinterTimerPeriodMs);
}

}  // namespace

std::string MainWindowTitle(const App& app, const std::string& fileName) {
  const std::string name = fileName.empty() ? text::UiText(app.texts, kSlotNoFile) : fileName;
  return text::UiText(app.texts, kSlotProduct) + " - " + name;
}

ui::WindowForm MainWindowForm(App& app) {
  ui::WindowForm form;
  form.title = MainWindowTitle(app, "");
  form.x = app.state.windowX;
  form.y = app.state.windowY;
  form.width = app.state.windowWidth;
  form.height = app.state.windowHeight;
  form.controls = MainWindowControls(app.state.previewWidth, app.state.previewHeight);
  form.menus = MainWindowMenus(app.texts, app.recentFiles);
  form.flags = ui::window_flag::kMainWindow | ui::window_flag::kMinimiseBox |
               ui::window_flag::kCornerResize;
  form.icon = DrawArtwork("icon");
  form.slotText = [&app](int slot) { return text::UiText(app.texts, slot); };
  return form;
}

int RunMainWindow(App& app) {
  RestoreWindowGeometry(app, app.ui.desktop());
  app.recentFiles = settings::LoadRecentFiles(app.settings);
  const ui::WindowForm form = MainWindowForm(app);
  const int result = app.ui.runModal(form, [&app, &form](ui::Window& window,
                                                         const ui::Event& event) {
    // Each event is one command: a file that fails many writes in it is reported once.
    const bool ownsReports = settings::CollectWriteFailures(app.settings, app.writeFailures);
    // No command ends the program for want of memory: whatever ran out, the picture is left
    // whole or unloaded, and the window goes on.
    try {
      if (event.kind == ui::EventKind::Init) {
        BuildMainWindow(app, window, form);
      } else {
        HandleMainCommand(app, window, event);
      }
    } catch (const std::bad_alloc&) {
      RecoverFromMemoryFailure(app, window);
    }
    // The first build ends the start-up, whose reports were collected since before it.
    if (ownsReports || event.kind == ui::EventKind::Init) settings::ShowWriteFailures(app.settings);
  });
  app.state.mainWindow = nullptr;
  app.state.previewBackground = {};
  return result;
}

}  // namespace vm::app
