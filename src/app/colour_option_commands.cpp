/*
 * Connects the main window to the colour library: a media preset sets the white-toner sliders,
 * switches and tray list, the colour-mode and posterise dialogs run with callbacks that act on the
 * window, and defaults are restored through the same steps. ApplyColourModeControls is called at
 * start, after the mode dialog reports a change, and after presets in black mode.
 */
#include "app/colour_option_commands.h"

#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "app/print_commands.h"
#include "app/picture_preview.h"
#include "app/sheet_preview.h"
#include "app/size_commands.h"
#include "app/window_commands.h"
#include "colour/colour_mode.h"
#include "colour/colour_mode_dialog.h"
#include "colour/colour_settings.h"
#include "colour/media_presets.h"
#include "colour/posterise_dialog.h"
#include "printer/printer_mode_command.h"

namespace vm::app {

namespace {

// Position and value text are set together so the label shows the slider's number.
void SetSlider(ui::Window& main, int slider, int valueLabel, int percent) {
  main.setPosition(slider, percent);
  main.setText(valueLabel, SliderValueText(slider, percent));
}

void EnableAddWhite(ui::Window& main, bool on) {
  // Slider, caption and value label are enabled or disabled as one.
  for (int control : {id::kAddWhiteSlider, id::kAddWhiteCaption, id::kAddWhiteValue}) {
    main.enable(control, on);
  }
}

}  // namespace

void ShowPosteriseState(const App& app, ui::Window& main) {
  main.setFont(id::kPosteriseButton, {"", 0, false, colour::PosteriseOn(app.settings)});
}

void ApplyMediaPresets(App& app, ui::Window& main, const std::string& mediaName) {
  const colour::MediaPreset preset = colour::MediaPresetFor(app.texts, mediaName);
  SetSlider(main, id::kAddWhiteSlider, id::kAddWhiteValue, preset.addWhitePercent);
  SetSlider(main, id::kWhiteDensitySlider, id::kWhiteDensityValue,
            colour::kPresetWhiteDensityPercent);
  main.setChecked(id::kThresholdOn, preset.thresholdOn);
  EnableAddWhite(main, !preset.addWhiteLocked);
  main.setChecked(id::kPrintWhite, preset.printWhite);
  main.setChecked(id::kMirror, preset.mirror);
  main.select(id::kTrayList, preset.trayIndex);
  main.enable(id::kTrayList, preset.trayListEnabled);
  // A black toner has no use for the white controls, whatever the media brings.
  if (colour::IsBlackMode(app.settings)) ApplyColourModeControls(app, main);
}

void RunColourModeDialog(App& app, ui::Window& main) {
  // The switch carries the sender, the driver-off command and the app's sleep; the main window's
  // controls are refreshed only when the dialog returns true.
  colour::PrinterModeSwitch modeSwitch{PrinterCommandSender(app),
                                       printer::DriverSettingCommand(printer::DriverSetting::Off),
                                       app.sleep};
  if (colour::RunColourModeDialog(app.ui, app.texts, app.settings, modeSwitch)) {
    ApplyColourModeControls(app, main);
  }
}

bool RunPosteriseDialog(App& app, ui::Window& main) {
  const colour::PosteriseDialogActions actions{
      .redraw =
          [&] {
            // The picture is refreshed before the layout runs again.
            RefreshImage(app, main);
            RunLayout(app, main);
          },
      .offerDisplayWhite =
          [&main](bool offered) {
            // Unticked before disabling, so a disabled box is never left ticked.
            if (!offered) main.setChecked(id::kDisplayWhite, false);
            main.enable(id::kDisplayWhite, offered);
          },
  };
  return colour::RunPosteriseDialog(app.ui, app.texts, app.settings, actions);
}

void ApplyColourOptions(App& app, ui::Window& main) {
  // The media presets wait for the user to choose a media type: at start the stored tray and
  // the mode's enabling of the white controls stand.
  ApplyColourModeControls(app, main);
  ShowPosteriseState(app, main);
}

void RestoreDefaultColourOptions(App& app, ui::Window& main) {
  // Once for each of the two modes' posterise sets.
  colour::StorePosteriseDefaults(app.settings, true);
  colour::StorePosteriseDefaults(app.settings, false);
  colour::StoreRichBlack(app.settings, true);
  // The switches as the window starts with them; the mode and the media type then decide the
  // rest.
  main.setChecked(id::kPrintCmy, true);
  main.setChecked(id::kMirror, false);
  ApplyColourOptions(app, main);
  // The presets for the media name the list now shows run last, on top of the start state.
  ApplyMediaPresets(app, main, main.text(id::kMediaList));
}

}  // namespace vm::app
