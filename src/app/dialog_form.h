// The frame every dialog of the program starts from: its title and the texts of its controls
// from the UI text table, and its client size. The controls are each dialog's own.
#pragma once

#include "app/app.h"
#include "platform/window.h"

namespace vm::app {

// width x height pixels of client area, titled by UI text `titleSlot`.
inline ui::WindowForm DialogForm(const App& app, int titleSlot, int width, int height) {
  ui::WindowForm form;
  form.title = text::UiText(app.texts, titleSlot);
  form.width = width;
  form.height = height;
  form.slotText = [&app](int slot) { return text::UiText(app.texts, slot); };
  return form;
}

}  // namespace vm::app
