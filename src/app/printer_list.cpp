/*
 * Refills the printer list with the spooler's queues that match the configured model. Without a
 * spooler, the list is emptied and the first entry is still selected.
 */
#include "app/printer_list.h"

#include "app/main_window_ids.h"
#include "layout/printer_model.h"
#include "printer/printer_models.h"

namespace vm::app {

void FillPrinterList(App& app, ui::Window& window) {
  std::vector<std::string> queues;
  if (app.spooler != nullptr) queues = app.spooler->queueNames(platform::kMaxPrintQueues);
  const std::string model = layout::ConfiguredPrinterModel(app.settings).name;
  window.clearItems(id::kPrinterList);
  for (const std::string& queue : printer::MatchingQueues(queues, model)) {
    window.addItem(id::kPrinterList, queue);
  }
  window.select(id::kPrinterList, 0);
}

}  // namespace vm::app
