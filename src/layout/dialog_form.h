// The frame the page dialogs start from: their title and the texts of their controls
// from the UI text table, and their client size. The controls are each dialog's own.
#pragma once

#include "platform/window.h"
#include "text/ui_text_table.h"

namespace vm::layout {

// width x height pixels of client area, titled by UI text `titleSlot`; `texts` must outlive it.
inline ui::WindowForm DialogForm(const text::UiTextTable& texts, int titleSlot, int width,
                                 int height) {
  ui::WindowForm form;
  form.title = text::UiText(texts, titleSlot);
  form.width = width;
  form.height = height;
  form.slotText = [&texts](int slot) { return text::UiText(texts, slot); };
  return form;
}

}  // namespace vm::layout
