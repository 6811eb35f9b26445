#include "app/configuration_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "app/colour_option_commands.h"
#include "app/main_commands.h"
#include "app/main_window_ids.h"
#include "app/page_dialog_commands.h"
#include "app/paper_commands.h"
#include "app/size_commands.h"
#include "app/window_commands.h"
#include "colour/colour_mode.h"
#include "layout/margins.h"
#include "platform/folders.h"
#include "platform/path_parts.h"
#include "settings/delivered_configurations.h"
#include "settings/settings_keys.h"
#include "settings/start_settings.h"
#include "text/units.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotLoadTitle = 93;
constexpr int kSlotSaveTitle = 94;
constexpr int kSlotCannotRead = 211;

constexpr const char* kFilterName = "VCFG Files .vcfg";
constexpr const char* kFilterPattern = "*.vcfg";
// A remembered folder is a path, read whole.
constexpr std::size_t kMaxFolderChars = 4096;

constexpr int kPercentMax = 100;      // the white sliders' range
constexpr int kDefaultTonerPercent = 50;
constexpr int kBrightnessCentre = 50;  // slider position of brightness 0
constexpr int kStartCopies = 1;

void ShowMessage(App& app, const std::string& message) {
  app.ui.messageBox(message, text::UiText(app.texts, kSlotProduct), ui::MessageIcon::Warning,
                    ui::MessageButtons::Ok);
}

// [Directory] "Last Config", or the per-user data folder when none is remembered.
std::string ConfigurationTarget(const App& app) {
  std::string last = settings::ReadUserSetting(app.settings, settings::section::kDirectory,
                                               settings::key::kLastConfig, kMaxFolderChars);
  return last.empty() ? app.settings.userFolder : last;
}

// The folder a dialog opens in: the target, unless it is gone or is no folder.
std::string DialogFolder(const App& app, const std::string& target) {
  if (platform::IsFolder(target)) return target;
  platform::MakeFolders(app.settings.userFolder);
  return app.settings.userFolder;
}

ui::FileDialogForm ConfigurationDialog(const App& app, int titleSlot, const std::string& folder) {
  ui::FileDialogForm form;
  form.title = text::UiText(app.texts, titleSlot);
  form.folder = folder;
  form.filters = {{kFilterName, kFilterPattern}};
  form.defaultExtension = std::string(settings::kConfigurationExtension);
  return form;
}

void RememberFolder(App& app, const std::string& chosenFile) {
  settings::WriteUserSetting(app.settings, settings::section::kDirectory,
                             settings::key::kLastConfig, platform::FolderOrCurrent(chosenFile));
}

std::uint8_t PercentShown(const ui::Window& window, int valueLabel) {
  return static_cast<std::uint8_t>(
      std::clamp(settings::LenientInt(window.text(valueLabel)), 0, kPercentMax));
}

void SetSlider(ui::Window& window, int slider, int valueLabel, int position, std::string shown) {
  window.setPosition(slider, position);
  window.setText(valueLabel, std::move(shown));
}

// The white-toner switches and sliders as the configuration has them. In black mode the white
// controls keep their values but stay off and disabled.
void ApplyWhiteControls(App& app, ui::Window& window, const settings::SavedConfiguration& c) {
  const int whiteMask = std::min<int>(c.whiteMaskPercent, kPercentMax);
  const int addWhite = std::min<int>(c.tonerPercent, kPercentMax);
  SetSlider(window, id::kWhiteDensitySlider, id::kWhiteDensityValue, whiteMask,
            std::to_string(whiteMask) + "%");
  // A toner percentage set from settings shows with a leading blank.
  SetSlider(window, id::kAddWhiteSlider, id::kAddWhiteValue, addWhite,
            " " + std::to_string(addWhite) + "%");
  window.setChecked(id::kDisplayWhite, c.display != 0);
  // White or cyan, magenta and yellow must print: without "Print CMY", white stays on.
  window.setChecked(id::kPrintWhite, c.tonerOn != 0 || !window.checked(id::kPrintCmy));
  const bool threshold = c.tonerSave != 0;
  window.setChecked(id::kThresholdOn, threshold);
  for (int control : {id::kAddWhiteSlider, id::kAddWhiteCaption}) window.enable(control, threshold);
  if (colour::IsBlackMode(app.settings)) ApplyColourModeControls(app, window);

  settings::StartSettings& start = app.start;
  start.whiteMaskPercent = c.whiteMaskPercent;
  start.whiteOverlayPercent = c.whiteOverlayPercent;
  start.display = c.display;
  start.tonerOn = c.tonerOn;
  start.tonerSave = c.tonerSave;
  start.tonerPercent = c.tonerPercent;
}

// The first paper whose entry begins with the text, else the first entry, as the user would
// pick it from the list; the margins stay the configuration's own.
void SelectPaper(App& app, ui::Window& window, const std::string& paperText) {
  if (paperText.empty()) return;
  const std::vector<std::string> items = window.items(id::kPaperList);
  const auto match = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
    return item.starts_with(paperText);
  });
  if (match == items.end() || !ui::SelectItem(window, id::kPaperList, *match)) {
    window.select(id::kPaperList, 0);
  }
  TakePaperSheet(app, window);
}

// The configuration's margins as the margins dialog would take them: each below its minimum
// raised to it (and stored as the minimum), the others kept as written; refused whole when they
// leave nothing of the sheet to print on.
void StoreMargins(App& app, const settings::ConfigurationMargins& texts) {
  struct Side {
    const std::string* text;
    double layout::Margins::*margin;
    std::string_view key;
  };
  const std::array sides = {Side{&texts.right, &layout::Margins::right, settings::key::kRightMargin},
                            Side{&texts.left, &layout::Margins::left, settings::key::kLeftMargin},
                            Side{&texts.bottom, &layout::Margins::bottom,
                                 settings::key::kBottomMargin},
                            Side{&texts.top, &layout::Margins::top, settings::key::kTopMargin}};
  layout::Margins points;
  std::array<std::string, sides.size()> stored;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const double minimum = layout::kMinimumMargins.*sides[i].margin;
    const double value = settings::LenientNumber(*sides[i].text) / 100.0;
    points.*sides[i].margin = std::max(value, minimum);
    stored[i] = value < minimum ? layout::HundredthsText(minimum) : *sides[i].text;
  }
  if (!layout::LeavesPrintableArea(app.state.paperWidth, app.state.paperHeight, points)) {
    ShowMessage(app, text::UiText(app.texts, layout::kNoPrintableAreaSlot));
    return;
  }
  for (std::size_t i = 0; i < sides.size(); ++i) {
    settings::WriteUserSetting(app.settings, settings::section::kActive, sides[i].key, stored[i]);
  }
}

}  // namespace

settings::SavedConfiguration ConfigurationFromWindow(const App& app, const ui::Window& window) {
  settings::SavedConfiguration c;
  c.whiteMaskPercent = PercentShown(window, id::kWhiteDensityValue);
  c.whiteOverlayPercent = app.start.whiteOverlayPercent;
  c.display = window.checked(id::kDisplayWhite) ? 1 : 0;
  c.tonerOn = window.checked(id::kPrintWhite) ? 1 : 0;
  c.tonerSave = window.checked(id::kThresholdOn) ? 1 : 0;
  c.tonerPercent = PercentShown(window, id::kAddWhiteValue);
  c.brightnessSliderPosition = window.position(id::kBrightnessSlider);
  settings::CopyStoredKeysInto(app.settings, c);
  c.paperText = ui::SelectedItem(window, id::kPaperList);
  c.curves = app.curves;
  return c;
}

void SaveSettingsCommand(App& app, ui::Window& window) {
  const std::string folder = DialogFolder(app, ConfigurationTarget(app));
  const std::optional<std::string> chosen =
      app.ui.saveFileDialog(ConfigurationDialog(app, kSlotSaveTitle, folder));
  if (!chosen || chosen->empty()) return;
  RememberFolder(app, *chosen);
  const profile::WriteResult written =
      settings::SaveConfiguration(*chosen, ConfigurationFromWindow(app, window));
  if (!written.ok) ShowMessage(app, settings::WriteFailureMessage(*chosen, written.code));
}

bool LoadSettingsCommand(App& app, ui::Window& window) {
  const std::string target = ConfigurationTarget(app);
  // Unless the user already has a file of that name, each delivered configuration is offered in
  // the folder the dialog opens.
  settings::CopyDeliveredConfigurations(app.settings.sharedFolder, target);
  const std::optional<std::string> chosen = app.ui.openFileDialog(
      ConfigurationDialog(app, kSlotLoadTitle, DialogFolder(app, target)));
  if (!chosen || chosen->empty()) return false;
  const settings::ConfigurationRead read = settings::ReadConfigurationFile(*chosen);
  if (!read.ok) {
    ShowMessage(app, text::UiText(app.texts, kSlotCannotRead) + "\r\n" + *chosen + "\r\n" +
                         std::strerror(read.error));
    return false;
  }
  RememberFolder(app, *chosen);
  ApplyConfiguration(app, window, read.configuration);
  return true;
}

void ApplyConfiguration(App& app, ui::Window& window, const settings::SavedConfiguration& c) {
  settings::StorePosteriseKeys(app.settings, c);
  ApplyWhiteControls(app, window, c);
  window.setPosition(id::kBrightnessSlider, c.brightnessSliderPosition);
  window.setText(id::kBrightnessValue,
                 SliderValueText(id::kBrightnessSlider, c.brightnessSliderPosition));
  SelectPaper(app, window, c.paperText);
  StoreMargins(app, c.margins);
  RefreshPrintableArea(app);
  app.curves = c.curves;

  ShowPosteriseState(app, window);
  window.setText(id::kUnitLabel, text::UnitLabel(app.settings, app.texts));
  RewriteSizeBoxes(app, window);
}

void LoadDefaultsCommand(App& app, ui::Window& window) {
  app.curves = settings::DecodeCurveTable(settings::kDefaultCurveTableText);
  SetSlider(window, id::kAddWhiteSlider, id::kAddWhiteValue, kDefaultTonerPercent,
            std::to_string(kDefaultTonerPercent) + "%");
  SetSlider(window, id::kWhiteDensitySlider, id::kWhiteDensityValue, kPercentMax, "100%");
  SetSlider(window, id::kBrightnessSlider, id::kBrightnessValue, kBrightnessCentre, "0%");
  window.setText(id::kCopies, std::to_string(kStartCopies));
  window.setChecked(id::kDisplayWhite, false);
  window.setChecked(id::kTrayCheck, false);

  layout::ResetStandardMargins(app.settings);
  settings::WriteUserSetting(app.settings, settings::section::kActive,
                             settings::key::kTransferFISheet, "0");
  // Posterisation of both modes, rich black, "Print CMY", "Mirror" and the media's presets.
  RestoreDefaultColourOptions(app, window);

  if (ui::SelectedItem(window, id::kTrayList).empty()) window.select(id::kTrayList, 0);
  settings::WriteDefaultSettings(app.settings);

  RefreshPrintableArea(app);
  ShowPosteriseState(app, window);
  window.setText(id::kUnitLabel, text::UnitLabel(app.settings, app.texts));
  RewriteSizeBoxes(app, window);
}

}  // namespace vm::app
