/*
 * Converts between code points and their UTF-8 and UTF-16LE byte forms. The writers replace
 * surrogates and values above U+10FFFF with U+FFFD. The readers refuse ill-formed input with
 * nullopt instead of repairing it. IsValidUtf8 steps through text with NextCodePoint, and
 * Utf16ToUtf8 pairs surrogates and then writes each code point through AppendUtf8.
 */
#include "platform/unicode.h"

namespace vm::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUnit16Le(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Example: U+1F600 gives F0 9F 98 80; the check above keeps c at most 0x10FFFF, so c >> 18
    // never exceeds 4.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;  // anything below is an overlong form
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    // Continuation bytes (10xxxxxx) and F8 to FF cannot start a sequence; F5 to F7 pass here but
    // exceed 0x10FFFF below.
    return std::nullopt;
  }
  // Written as a remainder so a sequence cut short by the end of text fails without reading past
  // it; pos moves only on success, so every failure leaves it where it was.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  // Example: C0 80 decodes to 0, below smallest 0x80, so this overlong NUL is refused; ED A0 80
  // decodes to 0xD800, a surrogate, and is refused too.
  if (value < smallest || value > 0x10FFFF || IsSurrogate(value)) return std::nullopt;
  pos += length;
  return value;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!NextCodePoint(text, pos)) return false;
  }
  return true;
}

void AppendUtf16Le(std::string& out, char32_t c) {
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x10000) {
    AppendUnit16Le(out, c);
    return;
  }
  // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low ten bits
  // 0x200 give DE00, written as bytes 3D D8 00 DE.
  AppendUnit16Le(out, 0xD800 + ((c - 0x10000) >> 10));
  AppendUnit16Le(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (!IsSurrogate(unit)) {
      AppendUtf8(out, unit);
      continue;
    }
    // A lone low surrogate, a high one at the end, or a high one followed by anything but a low
    // one fails the whole conversion.
    if (!IsHighSurrogate(unit) || i + 1 >= units.size() || !IsLowSurrogate(units[i + 1])) {
      return std::nullopt;
    }
    const char32_t low = units[++i];
    AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
  }
  return out;
}

}  // namespace vm::platform
