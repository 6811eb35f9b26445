// Code point reading and writing in UTF-8, and the UTF-16 little-endian form some of our data
// files keep their text in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vm::platform {

// Appends the UTF-8 form of `codePoint`; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads one code point at `pos` and moves `pos` past it. Returns nullopt and leaves `pos` alone
// when the bytes there are not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos);

bool IsValidUtf8(std::string_view text);

// Appends `codePoint` as UTF-16 little-endian bytes: one unit (2 bytes), or a surrogate pair
// (4 bytes) above U+FFFF. Surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf16Le(std::string& out, char32_t codePoint);

// The UTF-8 form of UTF-16 units; nullopt when a surrogate is not part of a high-low pair.
std::optional<std::string> Utf16ToUtf8(std::u16string_view units);

}  // namespace vm::platform
