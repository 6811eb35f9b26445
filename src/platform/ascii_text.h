// Small text helpers for names the settings files and desktop entries compare: blanks are spaces
// and tabs, and case is folded for A-Z only, so no locale changes what matches.
#pragma once

#include <cstddef>
#include <string_view>

namespace vm::platform {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal apart from the case of A-Z.
inline bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace vm::platform
