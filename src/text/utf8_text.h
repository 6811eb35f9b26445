// Small UTF-8 helpers for the text subsystem: the simple case mapping that language names need,
// with the code point reading and writing brought in from the platform layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace vm::text {

// The code point helpers live with the platform layer so the settings can use them too.
using platform::AppendUtf8;
using platform::IsValidUtf8;
using platform::NextCodePoint;

// Simple one-to-one case mapping for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other
// code points are returned unchanged. Enough for the names of language files.
char32_t LowerCodePoint(char32_t codePoint);
char32_t UpperCodePoint(char32_t codePoint);

// The whole text lower-cased; ill-formed bytes are kept as they are.
std::string LowerCase(std::string_view text);
// Lower-cases the text and upper-cases its first letter: "DEUTSCH" gives "Deutsch".
std::string CapitaliseFirst(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace vm::text
