// The main window's printer list: the print queues of the configured printer model.
#pragma once

#include "app/app.h"

namespace vm::app {

// Refills the list from the spooler (at most 200 queues, in its order) with the queues whose
// names belong to the configured model, then selects the first.
void FillPrinterList(App& app, ui::Window& window);

}  // namespace vm::app
