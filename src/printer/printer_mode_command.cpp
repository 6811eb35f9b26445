/*
 * Turns the two driver-setting item lists into command bytes. DecodeHexByteList builds one byte
 * from each item until the "END" item, or reports the first bad item or a missing end.
 * DriverSettingCommand picks the Off or On list and keeps only the bytes.
 */
#include "printer/printer_mode_command.h"

#include <array>
#include <cstddef>

namespace vm::printer {

namespace {

// ESC "%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=OFF" CR LF ESC "%-12345X"
constexpr std::array<std::string_view, 55> kOffItems = {
    "1B", "25", "2D", "31", "32", "33", "34", "35", "58", "40", "50", "4A",
    "4C", "20", "44", "45", "46", "41", "55", "4C", "54", "20", "5A", "4F",
    "56", "41", "56", "55", "52", "4F", "5A", "41", "44", "4F", "5A", "49",
    "52", "55", "56", "3D", "4F", "46", "46", "0D", "0A", "1B", "25", "2D",
    "31", "32", "33", "34", "35", "58", "END",
};

// ESC "%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=ON" CR LF ESC "%-12345X"
constexpr std::array<std::string_view, 54> kOnItems = {
    "1B", "25", "2D", "31", "32", "33", "34", "35", "58", "40", "50", "4A",
    "4C", "20", "44", "45", "46", "41", "55", "4C", "54", "20", "5A", "4F",
    "56", "41", "56", "55", "52", "4F", "5A", "41", "44", "4F", "5A", "49",
    "52", "55", "56", "3D", "4F", "4E", "0D", "0A", "1B", "25", "2D", "31",
    "32", "33", "34", "35", "58", "END",
};

// The value of one hexadecimal digit, -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case letters count the same as upper case, so "ab" and "AB" give the same byte.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The spans only view the file-local arrays, so the lists are exported without copying and keep
// their END item.
const std::span<const std::string_view> kDriverOffHexList{kOffItems};
const std::span<const std::string_view> kDriverOnHexList{kOnItems};

DecodedBytes DecodeHexByteList(std::span<const std::string_view> items) {
  DecodedBytes result;
  result.bytes.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view item = items[i];
    // Nothing after "END" is read, and reaching it is the only way to a successful result.
    if (item == kHexListEnd) {
      result.ok = true;
      return result;
    }
    // An item of any other length counts as bad, so "7" or "07F" fail just as "G1" does; "7F"
    // gives 7 * 16 + 15 = 127.
    const int high = item.size() == 2 ? HexDigit(item[0]) : -1;
    const int low = item.size() == 2 ? HexDigit(item[1]) : -1;
    if (high < 0 || low < 0) {
      // The bytes gathered so far are dropped, so a failed result never carries a partial command.
      result.bytes.clear();
      result.error = "item " + std::to_string(i + 1) + " (\"" + std::string(item) +
                     "\") is not two hexadecimal digits";
      return result;
    }
    result.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  result.bytes.clear();
  result.error = "the list has no \"END\" item";
  return result;
}

std::vector<std::uint8_t> DriverSettingCommand(DriverSetting setting) {
  return DecodeHexByteList(setting == DriverSetting::Off ? kDriverOffHexList : kDriverOnHexList)
      .bytes;
}

}  // namespace vm::printer
