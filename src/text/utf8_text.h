// Small UTF-8 helpers for the text subsystem: code point reading and writing and the simple case
// mapping that language names need.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vm::text {

// Appends the UTF-8 form of `codePoint`; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads one code point at `pos` and moves `pos` past it. Returns nullopt and leaves `pos` alone
// when the bytes there are not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos);

bool IsValidUtf8(std::string_view text);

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
