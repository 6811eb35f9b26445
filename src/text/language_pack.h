// Making language files from a plain table of "slot=text" lines (used by the packing tool).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/language_codec.h"

namespace vm::text {

enum class LanguageFormat { V1, V2 };

struct SlotTableResult {
  bool ok = false;
  std::vector<SlotText> entries;  // in the order of the lines
  std::string error;              // "line N: ..." when not ok
};

// Parses UTF-8 text with one "slot=text" per line: the slot a decimal 0 to 220, the text taken as
// it is (a backslash-n pair stays two characters). Blank lines and lines starting with "#" are
// skipped, CR LF line ends and a leading byte-order mark are accepted. A slot given twice is an
// error, since only one of the two texts could ever show.
SlotTableResult ParseSlotTable(std::string_view text);

struct PackResult {
  bool ok = false;
  std::string file;   // the whole file: header, body and integrity line, each ended by CR LF
  std::string error;  // why the entries cannot be packed
};

PackResult PackLanguageFile(const std::vector<SlotText>& entries, LanguageFormat format);

}  // namespace vm::text
