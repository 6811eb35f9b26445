// The Vellumark desktop program: the Qt backend drives the program's windows.
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/startup.h"
#include "platform/cups_spooler.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "platform/qt/qt_ui.h"

int main(int argc, char** argv) {
  // One copy per user: a second start ends here, before it opens the display or any file.
  std::string instanceName = vm::app::kInstanceName;
  // Lets tests and side-by-side installations run their own instance.
  if (const char* name = std::getenv("VELLUMARK_INSTANCE_NAME"); name != nullptr && *name != 0) {
    instanceName = name;
  }
  const vm::platform::InstanceCheck instance = vm::platform::AcquireInstanceLock(instanceName);
  if (instance.alreadyRunning) return 0;

  QApplication application(argc, argv);  // the program reads no arguments of its own

  vm::ui::QtUi ui;
  ui.closeOnTerminationSignals();

  const vm::platform::DataFolders folders = vm::platform::GetDataFolders();
  vm::app::App app(ui);
  app.settings = {folders.user, folders.shared, &ui};
  app.programFolder = vm::platform::ProgramDataFolder();
  app.instanceName = instanceName;
  const std::unique_ptr<vm::platform::Spooler> spooler = vm::platform::MakeCupsSpooler();
  app.spooler = spooler.get();
  return vm::app::RunStartedInstance(app);
}
