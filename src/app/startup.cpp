#include "app/startup.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <optional>

#include "app/main_window.h"
#include "image/picture_decoder.h"
#include "layout/margins.h"
#include "layout/printer_model.h"
#include "platform/file_replace.h"
#include "platform/instance_lock.h"
#include "settings/settings_keys.h"
#include "text/language_file.h"

namespace vm::app {

namespace {

// A process that exists, even one we may not signal, may be loading its copy right now.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void DeleteTemporaryCopies(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::optional<pid_t> owner = image::TemporaryCopyOwner(name);
    if (!owner) continue;
    // Pictures are no longer copied to decode them, so a copy bearing this process's id was
    // left by an ended process of an older version that had the same id.
    if (*owner != 0 && *owner != ::getpid() && ProcessRuns(*owner)) continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

void PrepareStart(App& app) {
  // Writes killed half-way leave their temporary files; the settings files themselves are whole.
  platform::RemoveLeftoverTemporaries(app.settings.userFolder);
  platform::RemoveLeftoverTemporaries(app.settings.sharedFolder);

  const std::string language = settings::ReadSharedSetting(app.settings, settings::section::kActive,
                                                             settings::key::kLanguage);
  const text::LanguageContext context{app.programFolder, &app.settings,
                                      layout::ConfiguredPrinterModel(app.settings).name};
  text::LoadLanguageFile(app.texts, context, language);

  DeleteTemporaryCopies(app.settings.sharedFolder);

  // A bottom margin of 24.xx points came from an old release: back to the standard one.
  layout::ApplyBottomMarginRule(app.settings, false);

  if (settings::ReadSharedSetting(app.settings, settings::section::kActive,
                                  settings::key::kRichBlack).empty()) {
    settings::WriteSharedSetting(app.settings, settings::section::kActive,
                                 settings::key::kRichBlack, "1");
  }
}

void WriteShutdownSettings(App& app) {
  settings::WriteUserSetting(app.settings, settings::section::kKymc, settings::key::kCurveProfile,
                             settings::EncodeCurveTable(app.curves));
  layout::ResetStandardMargins(app.settings);
  for (const settings::SettingValue& setting : settings::kExitSettings) {
    settings::WriteUserSetting(app.settings, setting.section, setting.key, setting.value);
  }
}

int RunVellumark(App& app) {
  const platform::InstanceCheck instance = platform::AcquireInstanceLock(app.instanceName);
  if (instance.alreadyRunning) return 0;
  return RunStartedInstance(app);
}

int RunStartedInstance(App& app) {
  app.state = AppState{};
  app.keptWindow.reset();
  // Start-up reports each failing settings file once, when the first window is built.
  settings::CollectWriteFailures(app.settings, app.writeFailures);
  PrepareStart(app);
  while (RunMainWindow(app) == kRebuildMainWindow) {
  }
  settings::ShowWriteFailures(app.settings);  // a start-up that never built a window
  settings::CollectWriteFailures(app.settings, app.writeFailures);
  WriteShutdownSettings(app);
  settings::ShowWriteFailures(app.settings);
  return 0;
}

}  // namespace vm::app
