/*
 * Carries out the main window's own commands: closing with its geometry stored, the units and
 * language dialogs, help, corner-drag resizing, the colour-mode controls and enabling printing.
 * Across a language change the picture's controls live in app.keptWindow. KeepWindowForRebuild
 * records them while the old texts still name what is shown. The window then closes with
 * kRebuildMainWindow so the run loop builds it again, and RestoreKeptWindow puts the controls back
 * once and drops them. Lists whose items change with the language are kept as text slots; other
 * lists are kept by their item text.
 */
#include "app/window_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/preview_background.h"
#include "app/printer_list.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/status_line.h"
#include "app/window_geometry.h"
#include "colour/colour_mode.h"
#include "layout/printer_model.h"
#include "text/language_dialog.h"
#include "text/units.h"
#include "text/units_dialog.h"

namespace vm::app {

namespace {

// The user manual, in the program's data folder.
constexpr const char* kManualFile = "manual/index.html";
constexpr int kSlotManualMissing = 212;
constexpr int kSlotNoManualViewer = 213;
constexpr int kSlotWhiteMode = 192;
constexpr int kSlotBlackMode = 193;

// The controls that switch with the colour mode.
constexpr std::array<int, 5> kWhiteModeControls = {id::kThresholdOn, id::kPrintWhite,
                                                   id::kPrintCmy, id::kWhiteDensitySlider,
                                                   id::kAddWhiteSlider};

// What a picture's window keeps over a rebuild. "Fit to Page" is a push button, not a switch.
constexpr std::array<int, 15> kKeptSwitches = {
    id::kDisplayWhite, id::kThresholdOn,  id::kPrintWhite,    id::kPrintCmy,
    id::kMirror,       id::kRotate,       id::kFlip,          id::kAutoTile,
    id::kPlaceTopLeft, id::kPlaceTopCentre, id::kPlaceTopRight, id::kPlaceCentre,
    id::kPeelRight,    id::kPeelLeft,     id::kTrayCheck};
// For these controls only the enabled state is kept; the switches above keep both checked and
// enabled.
constexpr std::array<int, 10> kKeptEnabling = {
    id::kWhiteDensitySlider, id::kAddWhiteSlider, id::kAddWhiteCaption, id::kBrightnessSlider,
    id::kTrayList,           id::kMediaList,      id::kPaperList,       id::kPrinterList,
    id::kPosteriseButton,    id::kFitToPage};
constexpr std::array<int, 7> kKeptTexts = {id::kXCopies,          id::kYCopies,
                                           id::kCopies,           id::kTotalCopies,
                                           id::kWhiteDensityValue, id::kAddWhiteValue,
                                           id::kBrightnessValue};
constexpr std::array<int, 3> kKeptSliders = {id::kWhiteDensitySlider, id::kAddWhiteSlider,
                                             id::kBrightnessSlider};
// The window title starts with slot 0's text, and slot 1's text is what the title shows when no
// file is loaded.
constexpr int kSlotProduct = 0;
constexpr int kSlotNoFile = 1;

// The slot whose text the list shows selected, so the new language's text can be chosen.
template <std::size_t N>
int SelectedSlot(const App& app, const ui::Window& window, int list,
                 const std::array<int, N>& slots) {
  // Compares the selected item with each slot's text in the current language and returns the first
  // match. Returns -1 when nothing is selected or nothing matches.
  const std::string selected = ui::SelectedItem(window, list);
  for (int slot : slots) {
    if (!selected.empty() && text::UiText(app.texts, slot) == selected) return slot;
  }
  return -1;
}

}  // namespace

void CloseMainWindow(App& app, ui::Window& window, int result) {
  // Stored before closing, while the window still reports its geometry.
  StoreWindowGeometry(app, window.geometry());
  window.close(result);
}

void OnUnitsSettings(App& app, ui::Window& window) {
  text::UnitSettingsDialog(app.ui, app.texts, app.settings);
  window.setText(id::kUnitLabel, text::UnitLabel(app.settings, app.texts));
  // The boxes are rewritten in the new unit, and any number half typed is dropped.
  RewriteSizeBoxes(app, window);
}

void OnLanguage(App& app, ui::Window& window) {
  const text::LanguageContext context{app.programFolder, &app.settings,
                                      layout::ConfiguredPrinterModel(app.settings).name};
  // Taken while the old texts still name what the window shows.
  KeepWindowForRebuild(app, window);
  if (text::LanguageDialog(app.ui, app.texts, context)) {
    CloseMainWindow(app, window, kRebuildMainWindow);
  } else {
    // Dialog cancelled: the kept controls are dropped so that a later build does not restore them.
    app.keptWindow.reset();
  }
}

void KeepWindowForRebuild(App& app, const ui::Window& window) {
  // Any earlier kept state goes first, so a window without a picture leaves none.
  app.keptWindow.reset();
  if (!app.state.pictureLoaded) return;
  KeptWindow kept;
  const std::string title = window.title();
  const std::string prefix = text::UiText(app.texts, kSlotProduct) + " - ";
  // With the prefix "P - ", the title "P - photo.png" keeps "photo.png"; a title without the
  // prefix is kept whole.
  kept.fileName = title.starts_with(prefix) ? title.substr(prefix.size()) : title;
  // The no-file text is not a file name, so it is kept as empty.
  if (kept.fileName == text::UiText(app.texts, kSlotNoFile)) kept.fileName.clear();
  for (int control : kKeptSwitches) {
    kept.checked.emplace_back(control, window.checked(control));
    kept.enabled.emplace_back(control, window.enabled(control));
  }
  for (int control : kKeptEnabling) kept.enabled.emplace_back(control, window.enabled(control));
  for (int control : kKeptTexts) kept.texts.emplace_back(control, window.text(control));
  for (int slider : kKeptSliders) kept.positions.emplace_back(slider, window.position(slider));
  for (int list : {id::kPrinterList, id::kPaperList}) {
    kept.chosen.emplace_back(list, ui::SelectedItem(window, list));
  }
  // Media and tray are kept as slots because their item texts change with the language; -1 means
  // no item matched.
  kept.chosenSlots.emplace_back(id::kMediaList,
                                SelectedSlot(app, window, id::kMediaList, layout::kMediaTypeSlots));
  kept.chosenSlots.emplace_back(id::kTrayList,
                                SelectedSlot(app, window, id::kTrayList, layout::kTraySlots));
  const AppState& state = app.state;
  kept.paperWidth = state.paperWidth;
  kept.paperHeight = state.paperHeight;
  kept.printableWidth = state.printableWidth;
  kept.printableHeight = state.printableHeight;
  kept.backgroundIndex = state.backgroundIndex;
  kept.peelingMedia = state.peelingMedia;
  kept.statusSlot = state.statusSlot;
  app.keptWindow = std::move(kept);
}

void RestoreKeptWindow(App& app, ui::Window& window) {
  // Without kept state or a picture there is nothing to restore, and any kept state is discarded.
  if (!app.keptWindow || !app.state.pictureLoaded) {
    app.keptWindow.reset();
    return;
  }
  // Moved out and cleared first, so the kept state is applied at most once.
  const KeptWindow kept = std::move(*app.keptWindow);
  app.keptWindow.reset();
  for (const auto& [list, item] : kept.chosen) {
    if (!item.empty()) ui::SelectItem(window, list, item);
  }
  for (const auto& [list, slot] : kept.chosenSlots) {
    if (slot >= 0) ui::SelectItem(window, list, text::UiText(app.texts, slot));
  }
  for (const auto& [control, on] : kept.checked) window.setChecked(control, on);
  for (const auto& [control, on] : kept.enabled) window.enable(control, on);
  for (const auto& [control, shown] : kept.texts) window.setText(control, shown);
  for (const auto& [slider, position] : kept.positions) window.setPosition(slider, position);

  // The paper and printable sizes come back too, replacing the A4 values the new window started
  // from.
  AppState& state = app.state;
  state.paperWidth = kept.paperWidth;
  state.paperHeight = kept.paperHeight;
  state.printableWidth = kept.printableWidth;
  state.printableHeight = kept.printableHeight;
  state.peelingMedia = kept.peelingMedia;
  state.backgroundIndex = kept.backgroundIndex;
  RedrawPreviewBackground(app, window);

  window.setTitle(MainWindowTitle(app, kept.fileName));
  RewriteSizeBoxes(app, window);
  // Printing is enabled outright, because a picture is always loaded once this point is reached.
  EnablePrinting(window, true);
  if (kept.statusSlot > 0) SetStatus(app, kept.statusSlot);
}

void OpenHelp(App& app) {
  const std::string manual = app.programFolder + "/" + kManualFile;
  struct stat info {};
  // Zero means the manual opened; otherwise it names the message to show together with the
  // manual's path.
  int slot = 0;
  if (::stat(manual.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    slot = kSlotManualMissing;
  } else if (!app.ui.openDocument(manual)) {
    slot = kSlotNoManualViewer;
  }
  if (slot == 0) return;
  app.ui.messageBox(text::UiText(app.texts, slot) + "\r\n" + manual,
                    text::UiText(app.texts, kSlotProduct), ui::MessageIcon::Information,
                    ui::MessageButtons::Ok);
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
  // The window keeps its position and takes the new size; the preview control grows with it before
  // the background and the sheet are redrawn.
  window.setGeometry({frame.x, frame.y, state.windowWidth, state.windowHeight});
  const ui::Rect preview = window.controlRect(id::kPreview);
  window.setControlRect(id::kPreview,
                        {preview.x, preview.y, state.previewWidth, state.previewHeight});
  RedrawPreviewBackground(app, window);
  RunLayout(app, window);
}

void ApplyColourModeControls(App& app, ui::Window& window) {
  const bool black = colour::IsBlackMode(app.settings);
  // Black mode unchecks and disables the white display switch and disables the white-mode
  // controls; white mode enables them again without checking the switch.
  if (black) window.setChecked(id::kDisplayWhite, false);
  window.enable(id::kDisplayWhite, !black);
  for (int control : kWhiteModeControls) window.enable(control, !black);
  window.setText(id::kModeLabel, text::UiText(app.texts, black ? kSlotBlackMode : kSlotWhiteMode));
}

void EnablePrinting(ui::Window& window, bool on) {
  // The print button and both print menu items always switch together.
  window.enable(id::kPrintButton, on);
  window.enableMenuItem(id::kMenuPrint, on);
  window.enableMenuItem(id::kMenuPrintBlank, on);
}

void OnPrinterTimer(App& app, ui::Window& window) {
  // The list is filled only while its text is empty, so a printer already chosen is left alone.
  if (window.text(id::kPrinterList).empty()) FillPrinterList(app, window);
  EnablePrinting(window, true);
  window.enable(id::kPrinterList, true);
  // Printing is switched on first and then off again when no picture is loaded, so without a
  // picture only the printer list stays enabled.
  if (!app.state.pictureLoaded) EnablePrinting(window, false);
}

}  // namespace vm::app
