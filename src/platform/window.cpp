/*
 * Helpers over a window's control table and its open controls. They find a control and its
 * caption, work out option-button groups, place an item in a case-blind sorted list, select list
 * items by text and check decimal-number text. They only read the form, or reach controls by id
 * through the Window interface.
 */
#include "platform/window.h"

#include <cctype>
#include <utility>

namespace vm::ui {

std::string CaptionOf(const WindowForm& form, const ControlRow& control) {
  // The slot is used only when a slotText function is set; otherwise the literal stands even for a
  // slotted control.
  if (control.textSlot != kNoSlot && form.slotText) return form.slotText(control.textSlot);
  return control.literal;
}

const ControlRow* FindControl(const WindowForm& form, int id) {
  for (const ControlRow& control : form.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

std::vector<int> RadioGroup(const WindowForm& form, int id) {
  int group = 0;
  int wanted = -1;
  std::vector<std::pair<int, int>> radios;  // (group, id)
  for (const ControlRow& control : form.controls) {
    // Every control with kGroupStart begins a new group, not only option buttons; option buttons
    // before the first such row share group 0.
    if (control.style & style::kGroupStart) ++group;
    if (control.kind != ControlKind::RadioButton) continue;
    radios.emplace_back(group, control.id);
    // An id that is not an option button leaves wanted at -1, which no group matches, so the
    // result is empty.
    if (control.id == id) wanted = group;
  }
  std::vector<int> ids;
  for (const auto& [radioGroup, radioId] : radios) {
    if (radioGroup == wanted) ids.push_back(radioId);
  }
  return ids;
}

size_t SortedInsertPosition(const std::vector<std::string>& items, const std::string& item) {
  auto lower = [](const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string key = lower(item);
  size_t position = 0;
  while (position < items.size() && lower(items[position]) <= key) ++position;
  return position;
}

bool SelectItem(Window& window, int id, const std::string& item) {
  const std::vector<std::string> all = window.items(id);
  for (size_t i = 0; i < all.size(); ++i) {
    // The match is exact and case-sensitive, unlike SortedInsertPosition.
    if (all[i] == item) {
      window.select(id, static_cast<int>(i));
      return true;
    }
  }
  return false;
}

std::string SelectedItem(const Window& window, int id) {
  const int index = window.selection(id);
  const std::vector<std::string> all = window.items(id);
  if (index < 0 || index >= static_cast<int>(all.size())) return {};
  return all[static_cast<size_t>(index)];
}

bool IsDecimalNumberText(std::string_view text, int decimals) {
  const size_t point = text.find('.');
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the first '.' is skipped, so a second one fails as a non-digit: "1.2.3" is refused.
    if (i != point && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  if (point == std::string_view::npos || decimals < 0) return true;
  // Example: "12.345" with decimals 2 has 3 digits after the point and fails; "12." has 0 and
  // passes.
  return text.size() - point - 1 <= static_cast<size_t>(decimals);
}

}  // namespace vm::ui
