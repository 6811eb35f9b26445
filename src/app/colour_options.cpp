#include "app/colour_options.h"

#include <thread>

#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "colour/colour_mode.h"
#include "colour/media_presets.h"
#include "settings/settings_keys.h"

namespace vm::app {

namespace {

void SetSlider(ui::Window& main, int slider, int valueLabel, int percent) {
  main.setPosition(slider, percent);
  main.setText(valueLabel, SliderValueText(slider, percent));
}

void EnableAddWhite(ui::Window& main, bool on) {
  for (int control : {id::kAddWhiteSlider, id::kAddWhiteCaption, id::kAddWhiteValue}) {
    main.enable(control, on);
  }
}

void ShowPosteriseState(const App& app, ui::Window& main) {
  main.setFont(id::kPosteriseButton, {"", 0, false, PosteriseOn(app)});
}

}  // namespace

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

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

void ApplyColourOptions(App& app, ui::Window& main) {
  // The media presets wait for the user to choose a media type: at start the stored tray and
  // the mode's enabling of the white controls stand.
  ApplyColourModeControls(app, main);
  ShowPosteriseState(app, main);
}

void RestoreDefaultColourOptions(App& app, ui::Window& main) {
  StorePosteriseDefaults(app.settings, true);
  StorePosteriseDefaults(app.settings, false);
  settings::WriteSharedSetting(app.settings, settings::section::kActive, settings::key::kRichBlack,
                               "1");
  // The switches as the window starts with them; the mode and the media type then decide the
  // rest.
  main.setChecked(id::kPrintCmy, true);
  main.setChecked(id::kMirror, false);
  ApplyColourOptions(app, main);
  ApplyMediaPresets(app, main, main.text(id::kMediaList));
}

}  // namespace vm::app
