// vellumark-print: the picture pipeline of the Vellumark window, from the command line.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "cli/console_ui.h"
#include "cli/print_options.h"
#include "cli/print_run.h"
#include "cli/settings_copy.h"
#include "platform/cups_spooler.h"
#include "platform/folders.h"
#include "platform/signal_cleanup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const vm::cli::ParseResult parsed = vm::cli::ParseCommandLine(arguments);
  switch (parsed.action) {
    case vm::cli::ParseAction::Help:
      std::fputs(vm::cli::HelpText().c_str(), stdout);
      return vm::cli::kExitSuccess;
    case vm::cli::ParseAction::Version:
      std::printf("vellumark-print %s\n", VELLUMARK_VERSION);
      return vm::cli::kExitSuccess;
    case vm::cli::ParseAction::UsageError:
      std::fprintf(stderr, "vellumark-print: %s (see --help)\n", parsed.error.c_str());
      return vm::cli::kExitUsage;
    case vm::cli::ParseAction::Run:
      break;
  }
  // An interrupted run leaves no part-written output and no private folder behind.
  vm::platform::CleanUpOnSignals();
  const vm::cli::PrintRequest& request = parsed.request;
  vm::cli::ProgressLine progress(stderr, !request.quiet && ::isatty(STDERR_FILENO) == 1);
  vm::cli::ConsoleUi ui(progress, request.quiet);

  // The run reads what the window would start with but keeps nothing: it works on a copy.
  const vm::platform::DataFolders folders = vm::platform::GetDataFolders();
  const vm::cli::SettingsCopy settingsCopy(folders.user, folders.shared);
  if (!settingsCopy.error().empty()) {
    ui.report(settingsCopy.error());
    return vm::cli::kExitPictureFailed;
  }
  vm::app::App app(ui);
  app.settings = {settingsCopy.userFolder(), settingsCopy.sharedFolder(), &ui};
  app.programFolder = vm::platform::ProgramDataFolder();
  // Only a run that lists or sends to print queues asks the print server anything: the others
  // make the same files with no server around.
  std::unique_ptr<vm::platform::Spooler> spooler;
  if (!request.queue.empty() || request.listQueues) spooler = vm::platform::MakeCupsSpooler();
  app.spooler = spooler.get();
  const int status = vm::cli::RunPrintRequest(app, ui, request);
  progress.clear();
  return status;
}
