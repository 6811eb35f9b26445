#include "app/status_line.h"

#include "app/main_window_ids.h"

namespace vm::app {

void SetStatus(App& app, int slot) {
  if (app.state.mainWindow == nullptr) return;
  app.state.statusSlot = slot;
  app.state.mainWindow->setText(id::kStatusLine, text::UiText(app.texts, slot));
  app.ui.processEvents();  // the line is read while long work goes on
}

}  // namespace vm::app
