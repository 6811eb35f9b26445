// The built-in English texts: the table that stands when no language file is in force.
#pragma once

#include <span>
#include <string_view>

namespace vm::text {

struct BuiltinText {
  int slot = 0;
  std::string_view text;  // backslash-n pairs still as two characters
};

// Every slot with a built-in text, in slot order. Slots without an entry keep what they hold.
std::span<const BuiltinText> BuiltinTexts();

}  // namespace vm::text
