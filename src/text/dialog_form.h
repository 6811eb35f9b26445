// The frame every dialog of the program starts from: its title and the texts of its controls
// from the UI text table, and its client size. The controls are each dialog's own.
#pragma once

#include "platform/window.h"
#include "text/ui_text_table.h"

namespace vm::text {

// width x height pixels of client area, titled by UI text `titleSlot`; `texts` must outlive it.
inline ui::WindowForm DialogForm(const UiTextTable& texts, int titleSlot, int width, int height) {
  ui::WindowForm form;
  form.title = UiText(texts, titleSlot);
  form.width = width;
  form.height = height;
  form.slotText = [&texts](int slot) { return UiText(texts, slot); };
  return form;
}

}  // namespace vm::text
