/*
 * Reads slots with a bounds check, writes the built-in English texts into their slots, and expands
 * backslash-n escapes in every slot.
 */
#include "text/ui_text_table.h"

#include "text/builtin_texts.h"

namespace vm::text {

const std::string& UiText(const UiTextTable& table, int slot) {
  // A static empty string keeps the returned reference valid for a slot number outside the table.
  static const std::string kEmpty;
  if (slot < 0 || slot >= kSlotCount) return kEmpty;
  return table.slots[static_cast<std::size_t>(slot)];
}

void InstallDefaultTexts(UiTextTable& table) {
  for (const BuiltinText& entry : BuiltinTexts()) {
    table.slots[static_cast<std::size_t>(entry.slot)] = std::string(entry.text);
  }
}

void ConvertLineBreaks(UiTextTable& table) {
  for (std::string& text : table.slots) {
    std::string converted;
    converted.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
      // "a\nb" (backslash, n) becomes "a", CR LF, "b". A backslash at the very end of a text is
      // copied unchanged.
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
        converted += "\r\n";
        ++i;
      } else {
        converted += text[i];
      }
    }
    text = std::move(converted);
  }
}

}  // namespace vm::text
