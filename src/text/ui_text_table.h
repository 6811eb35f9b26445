// The process-wide table of user-visible texts, indexed by slot number.
#pragma once

#include <array>
#include <string>

namespace vm::text {

inline constexpr int kSlotCount = 221;  // slots 0 to 220

struct UiTextTable {
  std::array<std::string, kSlotCount> slots;
};

// The current text of a slot; empty for an unset slot or a number outside the table.
const std::string& UiText(const UiTextTable& table, int slot);

// Writes the built-in English texts into their slots; other slots are not touched.
void InstallDefaultTexts(UiTextTable& table);

// Turns every backslash-n pair into CR LF in all slots.
void ConvertLineBreaks(UiTextTable& table);

}  // namespace vm::text
