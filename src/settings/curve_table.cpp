/*
 * Converts the curve table to and from 48 hexadecimal characters, two per number, high digit
 * first.
 */
#include "settings/curve_table.h"

namespace vm::settings {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncodeCurveTable(const CurveTable& table) {
  std::string text;
  text.reserve(2 * table.size());
  for (std::uint8_t number : table) {
    // The number 200 splits into 200 >> 4 = 12 and 200 & 15 = 8, written "C8".
    text += kHexDigits[number >> 4];
    text += kHexDigits[number & 0x0F];
  }
  return text;
}

CurveTable DecodeCurveTable(std::string_view text) {
  CurveTable table{};
  // Text of odd length ends in a lone digit that is ignored, so 5 characters fill numbers 1 and 2
  // only.
  for (std::size_t i = 0; i < table.size() && 2 * i + 1 < text.size(); ++i) {
    int high = HexValue(text[2 * i]);
    int low = HexValue(text[2 * i + 1]);
    if (high >= 0 && low >= 0) table[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return table;
}

}  // namespace vm::settings
