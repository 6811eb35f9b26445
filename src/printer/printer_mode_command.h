// The PJL command that switches the printer's own driver setting off or on. It is kept, as the
// printer maker delivers it, as a list of two-digit hexadecimal byte values closed by "END".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm::printer {

// Which value the command sets: "OFF" goes with white mode, "ON" with the print options.
enum class DriverSetting { Off, On };

// The two commands as hexadecimal item lists, each ending with kHexListEnd.
inline constexpr std::string_view kHexListEnd = "END";
extern const std::span<const std::string_view> kDriverOffHexList;
extern const std::span<const std::string_view> kDriverOnHexList;

struct DecodedBytes {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // the bytes before the "END" item
  std::string error;                // what was wrong when !ok
};

// Turns each item before "END" into one byte. An item that is not exactly two hexadecimal
// digits, or a list without "END", is refused with a message naming the item.
DecodedBytes DecodeHexByteList(std::span<const std::string_view> items);

// The command's bytes, ready to be sent as a raw job.
std::vector<std::uint8_t> DriverSettingCommand(DriverSetting setting);

}  // namespace vm::printer
