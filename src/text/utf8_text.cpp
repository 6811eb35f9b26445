/*
 * Implements a simple one-to-one case mapping for a few scripts, and the case-insensitive string
 * helpers built on it. The code-point mappers use range arithmetic: fixed offsets of 0x20 for
 * ASCII, Latin-1, basic Greek and the main Cyrillic block, 0x50 for the Cyrillic 0x400 block, and
 * even/odd pairing in Latin Extended-A. LowerCase walks the UTF-8 text with NextCodePoint,
 * re-encodes each decoded point lowered and copies undecodable bytes one at a time.
 * CapitaliseFirst, EqualsIgnoringCase and StartsWithIgnoringCase all go through LowerCase.
 */
#include "text/utf8_text.h"

namespace vm::text {

char32_t LowerCodePoint(char32_t c) {
  if (c == 0x130 || c == 0x131) return c;  // the dotted and dotless i have no one-to-one partner
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1, not the multiplication sign
  // 0x130 and 0x131 lie in this range but have already returned; otherwise 0x130 | 1 would turn
  // 0x130 into 0x131.
  if (c >= 0x100 && c <= 0x137) return c | 1;  // Latin Extended-A: even upper, odd lower
  // E.g. 0x139 gives 0x13A, while 0x13A is already lower and is returned unchanged.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;  // here odd is upper
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  // Maps 0x400–0x40F to 0x450–0x45F, the reverse of the 0x50 subtraction in UpperCodePoint.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

char32_t UpperCodePoint(char32_t c) {
  if (c == 0x130 || c == 0x131) return c;
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Clearing the low bit undoes the | 1 of LowerCodePoint: 0x101 gives 0x100, and 0x100 stays
  // 0x100.
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;  // final sigma has no own capital
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

std::string LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (auto c = NextCodePoint(text, pos)) {
      AppendUtf8(out, LowerCodePoint(*c));
    } else {
      // On an undecodable sequence the byte at pos is copied unchanged, and the loop steps one
      // byte on by itself.
      out += text[pos++];
    }
  }
  return out;
}

std::string CapitaliseFirst(std::string_view text) {
  const std::string lower = LowerCase(text);
  std::size_t pos = 0;
  // pos is then used as the start of the rest of the lowered text, which is appended unchanged.
  const std::optional<char32_t> first = NextCodePoint(lower, pos);
  // Empty text, or text whose first bytes do not decode, comes back only lowered.
  if (!first) return lower;
  std::string out;
  AppendUtf8(out, UpperCodePoint(*first));
  out.append(lower, pos);
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return LowerCase(a) == LowerCase(b);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // Both sides are lowered first, so "DEU" matches "deutsch".
  return LowerCase(text).starts_with(LowerCase(prefix));
}

}  // namespace vm::text
