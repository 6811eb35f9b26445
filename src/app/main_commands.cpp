/*
 * Routes every event of the main window to its command, and most commands end with RunLayout so
 * the sheet preview shows the new state. HandleMainCommand sorts events by kind: clicks, list
 * choices and text edits must pass IsCommandNotification before OnControl, menu items go to
 * OnMenu, and sliders, spinners and the Enter key go to their own handlers. Commands that change
 * the picture call RefreshImage before RunLayout. Commands that change paper or margins call
 * KeepSingleCopyOnSheet before it. App::state carries the remembered focus and the size box
 * awaiting its typed value from one event to the next.
 */
#include "app/main_commands.h"


#include <algorithm>
#include <cmath>

#include "app/about_box.h"
#include "app/colour_management_commands.h"
#include "app/colour_option_commands.h"
#include "app/configuration_commands.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/media_commands.h"
#include "app/page_dialog_commands.h"
#include "app/paper_commands.h"
#include "app/picture_commands.h"
#include "app/picture_preview.h"
#include "app/preview_background.h"
#include "app/print_commands.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/status_line.h"
#include "app/window_commands.h"
#include "app/window_geometry.h"
#include "printer/printer_mode_dialog.h"
#include "settings/settings_keys.h"
#include "text/units.h"

namespace vm::app {

namespace {

using ui::EventKind;

// Upper bound of the plain copies box when its spinner steps it; the lower bound is 1.
constexpr int kMostCopies = 99;

// The sheet is redrawn with the display-white switch off while the posterise dialog is open. The
// switch is put back whatever the dialog returns, and only a changed option refreshes the image
// and lays the sheet out again with the switch restored.
void OnPosterise(App& app, ui::Window& window) {
  const bool displayWhite = window.checked(id::kDisplayWhite);
  window.setChecked(id::kDisplayWhite, false);
  RunLayout(app, window);
  const bool changed = RunPosteriseDialog(app, window);
  ShowPosteriseState(app, window);
  window.setChecked(id::kDisplayWhite, displayWhite);
  if (changed) {
    RefreshImage(app, window);
    RunLayout(app, window);
  }
}

// number is 1-based, matching the recent-file position found at the end of OnMenu.
void OnRecentFile(App& app, ui::Window& window, int number) {
  ChooseRecentFile(app, window, number);
  RunLayout(app, window);
}

void OnColourMode(App& app, ui::Window& window) {
  RunColourModeDialog(app, window);
  ApplyColourModeControls(app, window);
  RefreshImage(app, window);
  RunLayout(app, window);
}

// The dialog receives the printer kind, a raw-command sender and the app's sleep function; the
// sheet is not laid out again afterwards.
void OnPrinterMode(App& app) {
  printer::RunPrinterModeDialog(app.ui, app.texts, app.settings,
                                {.printerKind = app.state.printerKind,
                                 .send = PrinterCommandSender(app),
                                 .sleep = app.sleep});
}

// Ticking auto-tile disables the X and Y copies boxes and their spinners and lays out at once.
// Unticking enables them again and leaves the current layout until the next command.
void OnAutoTile(App& app, ui::Window& window) {
  const bool tiled = window.checked(id::kAutoTile);
  for (int control : {id::kXCopies, id::kYCopies, id::kXCopiesSpinner, id::kYCopiesSpinner}) {
    window.enable(control, !tiled);
  }
  // The layout tiles the sheet itself while the box is ticked.
  if (tiled) RunLayout(app, window);
}

// The fixed menu items are matched first; an id that matches none of them falls through to the
// recent-file ids.
void OnMenu(App& app, ui::Window& window, int item) {
  switch (item) {
    case id::kMenuOpenFile:
      OpenImageCommand(app, window);
      // The print controls follow whether a picture is loaded after the open, not whether this
      // open succeeded.
      EnablePrinting(window, app.state.pictureLoaded);
      RunLayout(app, window);
      return;
    case id::kMenuPrint:
      PrintPicture(app, window);
      return;
    case id::kMenuPrintMargins:
      RunMarginsDialog(app, window);
      KeepSingleCopyOnSheet(app, window);
      RunLayout(app, window);
      return;
    case id::kMenuPrintBlank:
      PrintBlankPage(app, window);
      return;
    case id::kMenuExit:
      CloseMainWindow(app, window, kMainWindowClosed);
      return;
    case id::kMenuInputProfile:
      SelectInputProfile(app);
      return;
    case id::kMenuOutputProfile:
      SelectOutputProfile(app);
      return;
    case id::kMenuPosterise:
      OnPosterise(app, window);
      return;
    case id::kMenuCustomPaper:
      RunCustomPaperDialog(app, window);
      FillPaperList(app, window);
      return;
    case id::kMenuUnitsSettings:
      OnUnitsSettings(app, window);
      return;
    case id::kMenuSaveSettings:
      SaveSettingsCommand(app, window);
      return;
    case id::kMenuLoadSettings:
      // A failed load leaves the image and the layout untouched.
      if (LoadSettingsCommand(app, window)) {
        KeepSingleCopyOnSheet(app, window);
        RefreshImage(app, window);
        RunLayout(app, window);
      }
      return;
    case id::kMenuLoadDefaults:
      LoadDefaultsCommand(app, window);
      RefreshImage(app, window);
      RunLayout(app, window);
      return;
    case id::kMenuColourMode:
      OnColourMode(app, window);
      return;
    case id::kMenuPrinterMode:
      OnPrinterMode(app);
      return;
    case id::kMenuLanguage:
      OnLanguage(app, window);
      return;
    case id::kMenuHelp:
      OpenHelp(app);
      return;
    case id::kMenuAbout:
      RunAboutBox(app);
      return;
    default:
      break;
  }
  // Each recent-file id is tied to its list position, and n is passed 1-based, so the first entry
  // is number 1.
  for (int n = 1; n <= settings::kRecentFileCount; ++n) {
    if (item == id::kRecentMenuIds[n - 1]) OnRecentFile(app, window, n);
  }
}

// Swatch buttons are looked up before the switch, so none of their ids needs a case below.
void OnControl(App& app, ui::Window& window, int control) {
  if (SwatchOfButton(control)) {
    ChooseSwatch(app, window, control);
    return;
  }
  switch (control) {
    case id::kPrintWhite:
      // At least one of the two stays on.
      if (!window.checked(id::kPrintCmy)) window.setChecked(id::kPrintWhite, true);
      RunLayout(app, window);
      return;
    case id::kPrintCmy:
      // Turning CMY printing off forces both Print White and Display White on, so one of the two
      // print switches is always left on.
      if (!window.checked(id::kPrintCmy)) {
        window.setChecked(id::kPrintWhite, true);
        window.setChecked(id::kDisplayWhite, true);
      }
      RunLayout(app, window);
      return;
    case id::kPlaceTopLeft:
    case id::kPlaceTopCentre:
    case id::kPlaceTopRight:
    case id::kPlaceCentre:
    case id::kDisplayWhite:
      RunLayout(app, window);
      return;
    case id::kTrayList:
      OnTrayChosen(app, window);
      return;
    case id::kMediaList:
      OnMediaChosen(app, window);
      return;
    case id::kPeelRight:
    case id::kPeelLeft:
      OnPeelButton(app, window, control);
      return;
    case id::kPaperList:
      OnPaperChosen(app, window);
      KeepSingleCopyOnSheet(app, window);
      RunLayout(app, window);
      return;
    // FitToPage leaves the redraw to its caller, hence the RunLayout here.
    case id::kFitToPage:
      FitToPage(app, window);
      RunLayout(app, window);
      return;
    case id::kAutoTile:
      OnAutoTile(app, window);
      return;
    case id::kXSize:
    case id::kYSize:
      // No layout follows here; the typed size is applied through ApplyTypedSize on Enter, on the
      // size timer, or when focus leaves the pending box.
      OnSizeTyped(app, window, control);
      return;
    case id::kExitButton:
      CloseMainWindow(app, window, kMainWindowClosed);
      return;
    case id::kPrintButton:
      PrintPicture(app, window);
      return;
    case id::kMirror:
      RewriteSizeBoxes(app, window);
      RefreshImage(app, window);
      RunLayout(app, window);
      return;
    // Rotate refreshes the image before rewriting the size boxes, the reverse of Mirror's order
    // above.
    case id::kRotate:
      RefreshImage(app, window);
      RewriteSizeBoxes(app, window);
      RunLayout(app, window);
      return;
    // The add-white slider and its caption can be used only while the threshold switch is on.
    case id::kThresholdOn: {
      const bool on = window.checked(id::kThresholdOn);
      window.enable(id::kAddWhiteSlider, on);
      window.enable(id::kAddWhiteCaption, on);
      RunLayout(app, window);
      return;
    }
    case id::kPosteriseButton:
      OnPosterise(app, window);
      return;
    case id::kFlip:
      FlipToggled(app, window);
      return;
    default:
      return;
  }
}

// Updates the slider's value label, then lays out; any slider other than these three is ignored
// and gets no layout.
void OnSlider(App& app, ui::Window& window, int slider) {
  const int position = window.position(slider);
  switch (slider) {
    case id::kWhiteDensitySlider:
      window.setText(id::kWhiteDensityValue, SliderValueText(slider, position));
      break;
    case id::kAddWhiteSlider:
      window.setText(id::kAddWhiteValue, SliderValueText(slider, position));
      break;
    case id::kBrightnessSlider:
      window.setText(id::kBrightnessValue, SliderValueText(slider, position));
      break;
    default:
      return;
  }
  RunLayout(app, window);
}

// The plain copies box is stepped here without a layout; the X and Y copies and the zoom go to the
// layout engine.
void OnSpinner(App& app, ui::Window& window, int spinner, int step) {
  switch (spinner) {
    case id::kCopiesSpinner: {
      const int copies = settings::LenientInt(window.text(id::kCopies));
      // The stepped value is clamped to 1..99: at 99, +1 stays 99; at 1, -1 stays 1.
      window.setText(id::kCopies, std::to_string(std::clamp(copies + step, 1, kMostCopies)));
      return;
    }
    case id::kXCopiesSpinner:
    case id::kYCopiesSpinner:
      StepCopies(app, window, spinner, step);
      return;
    case id::kZoomSpinner:
      StepZoom(app, window, step);
      return;
    default:
      return;
  }
}

void OnEnter(App& app, ui::Window& window, const ui::Event& event) {
  // A nonzero event value marks Shift+Enter, which leaves the typed X or Y copies count without
  // being held to what fits.
  const bool shift = event.value != 0;
  if ((event.id == id::kXCopies || event.id == id::kYCopies) && !shift) {
    LimitTypedCopies(app, window, event.id);
  }
  // Any pending typed size is applied and the sheet laid out on every Enter, whichever box had
  // focus.
  ApplyTypedSize(app, window);
  RunLayout(app, window);
}

}  // namespace

// Controls without a case here act on all four routed kinds, TextEdited included.
bool IsCommandNotification(int controlId, EventKind kind) {
  switch (controlId) {
    case id::kPrintWhite:
    case id::kThresholdOn:
    case id::kPrintButton:
    case id::kExitButton:
      return kind == EventKind::Click || kind == EventKind::DoubleClick;
    case id::kTrayList:
    case id::kMediaList:
    case id::kPaperList:
      return kind == EventKind::SelectionAccepted;
    default:
      return kind == EventKind::Click || kind == EventKind::DoubleClick ||
             kind == EventKind::SelectionAccepted || kind == EventKind::TextEdited;
  }
}

// Brightness runs from -15 to +15: position 0 gives -150/10 = -15, 100 gives +15, and 47 gives
// -9/10 rounded down to -1, not 0.
std::string SliderValueText(int sliderId, int position) {
  if (sliderId == id::kBrightnessSlider) {
    const int scaled = (position - 50) * 3;
    return std::to_string(static_cast<int>(std::floor(scaled / 10.0)));
  }
  return std::to_string(position) + "%";
}

// RunMainWindow answers Init by building the window, so Init has nothing left to do here.
void HandleMainCommand(App& app, ui::Window& window, const ui::Event& event) {
  switch (event.kind) {
    case EventKind::Click:
    case EventKind::DoubleClick:
    case EventKind::SelectionAccepted:
    case EventKind::TextEdited:
      if (IsCommandNotification(event.id, event.kind)) OnControl(app, window, event.id);
      return;
    case EventKind::Menu:
      OnMenu(app, window, event.id);
      return;
    case EventKind::Slider:
      OnSlider(app, window, event.id);
      return;
    case EventKind::SpinUp:
      OnSpinner(app, window, event.id, +1);
      return;
    case EventKind::SpinDown:
      OnSpinner(app, window, event.id, -1);
      return;
    case EventKind::Enter:
      OnEnter(app, window, event);
      return;
    case EventKind::Timer:
      if (event.id == id::kPrinterTimer) OnPrinterTimer(app, window);
      // The size timer lays out only when ApplyTypedSize reports that it applied a size.
      if (event.id == id::kSizeTimer && ApplyTypedSize(app, window)) RunLayout(app, window);
      return;
    case EventKind::FocusLeft:
      // Focus leaving any box other than the pending size box is ignored.
      if (event.id == app.state.pendingSizeBox && ApplyTypedSize(app, window)) {
        RunLayout(app, window);
      }
      return;
    case EventKind::Drop:
      if (event.id == id::kPreview) DropOnPreview(app, window, event.paths);
      return;
    case EventKind::Size:
      OnSize(app, window, event);
      return;
    case EventKind::Deactivate:
      // The focused control is kept on deactivation and given back on the next activation. 0 means
      // none was kept, and it is cleared after use so focus is restored only once.
      app.state.savedFocus = window.focus();
      return;
    case EventKind::Activate:
      if (app.state.savedFocus != 0) {
        window.setFocus(app.state.savedFocus);
        app.state.savedFocus = 0;
      }
      return;
    case EventKind::Close:
      // Closing stores the window geometry for the next run.
      StoreWindowGeometry(app, window.geometry());
      return;
    case EventKind::Init:
      return;
  }
}

}  // namespace vm::app
