#include "app/colour_management_commands.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/progress_bar.h"
#include "app/window_geometry.h"
#include "colour/colour_management.h"
#include "platform/path_parts.h"
#include "settings/settings_keys.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotSelectOutputProfile = 90;
constexpr int kSlotSelectInputProfile = 91;
constexpr int kSlotReloadForProfile = 92;
constexpr int kSlotConversionFailure = 133;
constexpr int kSlotOddImage = 134;
constexpr int kSlotToolsMenu = 14;
constexpr int kSlotInputProfileMenu = 16;
constexpr int kSlotOutputProfileMenu = 17;
constexpr int kSlotProfileUnusable = 215;
constexpr int kSlotProfileWayBack = 216;  // %1 the standard profile's path, %2 the menu command

// Fixed texts, not in the UI text table: shown when the picture's working buffers do not fit.
constexpr const char* kAlphaMemoryMessage =
    "1 Unable to allocate memory.\r\nPlease Reduce resolution of the image\r\n"
    "Vellumark will close";
constexpr const char* kInkMemoryMessage =
    "2 Unable to allocate memory.\r\nPlease Reduce resolution of the image\r\n"
    "Vellumark will close";

constexpr const char* kProfileFilterName = "ICC & ICM Profiles";
constexpr const char* kProfileFilterPattern = "*.icc *.icm";
// Stored paths are read whole, as the colour module reads them.
constexpr std::size_t kMaxProfilePathChars = 4096;

using platform::FileNameOf;
using platform::FolderOf;

void ShowMessage(App& app, const std::string& message, ui::MessageIcon icon) {
  app.ui.messageBox(message, text::UiText(app.texts, kSlotProduct), icon, ui::MessageButtons::Ok);
}

void ShowMessage(App& app, int slot, ui::MessageIcon icon) {
  ShowMessage(app, text::UiText(app.texts, slot), icon);
}

// A menu item's text as the user reads it: without the '&' that marks its access key.
std::string WithoutAccessKey(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

std::string ReplacedOnce(std::string text, std::string_view marker, const std::string& with) {
  if (const std::size_t at = text.find(marker); at != std::string::npos) {
    text.replace(at, marker.size(), with);
  }
  return text;
}

// How to choose the standard profile again: slot 216 with the standard file's path and the menu
// command that chooses it.
std::string WayBack(const App& app, const std::string& standardPath, int menuSlot) {
  const std::string menu = WithoutAccessKey(text::UiText(app.texts, kSlotToolsMenu)) + " > " +
                           WithoutAccessKey(text::UiText(app.texts, menuSlot));
  return ReplacedOnce(ReplacedOnce(text::UiText(app.texts, kSlotProfileWayBack), "%1",
                                   standardPath),
                      "%2", menu);
}

// Under `headline`, each stored profile that makes the transform fail, by its path, and how to
// choose the standard one again. Without this the same failure comes back at every load with
// nothing to say which file is at fault.
std::string WithProfileHelp(const App& app, const std::string& headline) {
  const colour::ProfilePaths paths = colour::ReadProfilePaths(app.settings, app.programFolder);
  const colour::ProfilePaths standard = colour::StandardProfilePaths(app.programFolder);
  std::string message = headline;
  for (const std::string& path : colour::UnusableProfiles(paths)) {
    message += "\r\n" + text::UiText(app.texts, kSlotProfileUnusable) + " " + path;
    // One file may stand in both places; each gets its own way back, unless it is the standard
    // file itself and there is no way back to offer.
    if (path == paths.input && path != standard.input) {
      message += "\r\n" + WayBack(app, standard.input, kSlotInputProfileMenu);
    }
    if (path == paths.output && path != standard.output) {
      message += "\r\n" + WayBack(app, standard.output, kSlotOutputProfileMenu);
    }
  }
  return message;
}

void ForgetPicture(App& app) {
  std::vector<std::uint8_t>().swap(app.picture.inkImage);
  app.state.pictureLoaded = false;
}

// The program cannot go on without room for the picture: the message, then the main window
// closes the way "Exit" closes it, so the settings are written on the way out.
void CloseForMemory(App& app, ui::Window& window, const char* message) {
  app.ui.messageBox(message, text::UiText(app.texts, kSlotProduct), ui::MessageIcon::Error,
                    ui::MessageButtons::Ok);
  ForgetPicture(app);
  StoreWindowGeometry(app, window.geometry());
  window.close(kMainWindowClosed);
}

void SelectProfile(App& app, std::string_view key, int titleSlot) {
  const std::string current = settings::ReadUserSetting(app.settings, settings::section::kActive,
                                                        key, kMaxProfilePathChars);
  ui::FileDialogForm form;
  form.title = text::UiText(app.texts, titleSlot);
  form.folder = FolderOf(current);
  form.fileName = FileNameOf(current);
  form.filters = {{kProfileFilterName, kProfileFilterPattern}};
  const std::optional<std::string> chosen = app.ui.openFileDialog(form);
  if (!chosen || chosen->empty()) return;
  settings::WriteUserSetting(app.settings, settings::section::kActive, key, *chosen);
  ShowMessage(app, kSlotReloadForProfile, ui::MessageIcon::Information);
}

}  // namespace

bool ApplyColourTransform(App& app, ui::Window& window) {
  image::SourceImage& picture = app.picture;
  const RowsDone progress = ProgressBarForRows(app, window, picture.height);
  colour::TransformOptions options;
  options.memoryLimitBytes = app.pictureMemoryLimitBytes;
  const colour::InkTransformResult result = colour::TransformToInk(
      picture.inkImage, picture.width, picture.height,
      colour::ReadProfilePaths(app.settings, app.programFolder), progress, options);
  switch (result.status) {
    case colour::InkTransformStatus::Converted:
      return true;
    case colour::InkTransformStatus::AlphaMemoryFailed:
      CloseForMemory(app, window, kAlphaMemoryMessage);
      return false;
    case colour::InkTransformStatus::InkMemoryFailed:
      CloseForMemory(app, window, kInkMemoryMessage);
      return false;
    case colour::InkTransformStatus::NoTransform:
      break;
  }
  ShowMessage(app, WithProfileHelp(app, text::UiText(app.texts, kSlotOddImage)),
              ui::MessageIcon::Warning);
  ForgetPicture(app);
  return false;
}

bool InkRecordsToScreen(App& app, std::vector<std::uint8_t>& records, int width, int height) {
  if (app.screenTransform.inkToScreen(records, width, height,
                                      colour::ReadProfilePaths(app.settings, app.programFolder))) {
    return true;
  }
  ShowMessage(app, WithProfileHelp(app, text::UiText(app.texts, kSlotConversionFailure)),
              ui::MessageIcon::Warning);
  return false;
}

void SelectInputProfile(App& app) {
  SelectProfile(app, settings::key::kIcmProfileIn, kSlotSelectInputProfile);
}

void SelectOutputProfile(App& app) {
  SelectProfile(app, settings::key::kIcmProfileOut, kSlotSelectOutputProfile);
}

}  // namespace vm::app
