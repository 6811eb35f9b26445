#include "app/print_commands.h"

#include <optional>
#include <string>

#include "app/main_window_ids.h"
#include "app/print_job.h"
#include "app/status_line.h"
#include "printer/raw_delivery.h"
#include "settings/settings_keys.h"
#include "text/ui_text_table.h"

namespace vm::app {

namespace {

constexpr int kSlotProduct = 0;
constexpr int kSlotQueueRefused = 203;  // the lead of the warning: the queue did not take it
constexpr int kSlotNoPrinter = 204;     // the printer list is empty

// The queue the printer list shows: its whole name, however long.
std::string ChosenQueue(const App& app) {
  return app.state.mainWindow == nullptr ? std::string()
                                         : app.state.mainWindow->text(id::kPrinterList);
}

void WarnNotSent(App& app, const std::string& queue, const std::string& reason) {
  const std::string text =
      queue.empty() ? text::UiText(app.texts, kSlotNoPrinter)
                    : text::UiText(app.texts, kSlotQueueRefused) + " \"" + queue + "\":\n" + reason;
  app.ui.messageBox(text, text::UiText(app.texts, kSlotProduct), ui::MessageIcon::Warning,
                    ui::MessageButtons::Ok);
}

// Hands the job to the queue with the status line and the progress bar following; a refusal
// ends in the warning and "Print failed", never in "Sent to Printer".
void Deliver(App& app, ui::Window& window, const std::string& documentName,
             const job::JobPieces& job) {
  const std::string queue = window.text(id::kPrinterList);
  SetStatus(app, kStatusPrinting);
  const platform::SpoolResult sent =
      queue.empty() || app.spooler == nullptr
          ? platform::SpoolResult{false, ""}
          : printer::DeliverJob(
                *app.spooler, queue, documentName, job,
                [&](int percent) {
                  window.setPosition(id::kProgressBar, percent);
                  app.ui.processEvents();
                },
                // The program is asked to end while the job goes: the job is cancelled.
                [&app] { return app.ui.quitRequested(); });
  if (!sent.ok) {
    SetStatus(app, kStatusPrintFailed);
    // Nobody is left to read a warning once the program is ending.
    if (!app.ui.quitRequested()) WarnNotSent(app, queue, sent.message);
    return;
  }
  window.setPosition(id::kProgressBar, 100);
  SetStatus(app, kStatusSentToPrinter);
}

}  // namespace

void PrintPicture(App& app, ui::Window& window) {
  if (!app.state.pictureLoaded) return;
  settings::WriteUserSetting(app.settings, settings::section::kActive, settings::key::kPrinter,
                             window.text(id::kPrinterList));
  const std::string documentName = printer::ImageDocumentName(
      window.title(), text::UiText(app.texts, kSlotProduct), window.text(id::kXCopies),
      window.text(id::kYCopies));
  // The job lives only while it is sent: its image can be a gigabyte.
  const std::optional<job::JobPieces> job = MakeImageJob(app, window);
  if (!job) return;
  Deliver(app, window, documentName, *job);
}

void PrintBlankPage(App& app, ui::Window& window) {
  Deliver(app, window, std::string(printer::kBlankPageDocument), MakeBlankJob(app, window));
}

bool SendPrinterCommand(App& app, std::span<const std::uint8_t> command) {
  if (app.sendPrinterCommand) return app.sendPrinterCommand(command);
  const std::string queue = ChosenQueue(app);
  const platform::SpoolResult sent =
      queue.empty() || app.spooler == nullptr
          ? platform::SpoolResult{false, ""}
          : printer::SendRawCommand(*app.spooler, queue, command);
  if (!sent.ok) WarnNotSent(app, queue, sent.message);
  return sent.ok;
}

std::function<bool(std::span<const std::uint8_t>)> PrinterCommandSender(App& app) {
  if (!app.sendsPrinterCommands || (app.spooler == nullptr && !app.sendPrinterCommand)) return {};
  return [&app](std::span<const std::uint8_t> command) { return SendPrinterCommand(app, command); };
}

}  // namespace vm::app
