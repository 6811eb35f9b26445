// The printer's driver-setting command, decoded from its hexadecimal item list.
#include "printer/printer_mode_command.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vm::printer {
namespace {

// Copies each character as one byte, so the escape byte and the CR LF in a literal compare
// directly with the decoded command.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(PrinterModeCommand, BothSettingsDecodeToTheExactPjlSequence) {
  // The expected command is the PJL line framed by the universal exit language escape at both
  // ends; only the value after "=" differs between the two settings.
  EXPECT_EQ(DriverSettingCommand(DriverSetting::Off),
            Bytes("\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=OFF\r\n\x1b%-12345X"));
  // The 9-byte escape at each end makes up 18 of the 54 bytes; "ON" is one byte shorter than
  // "OFF", which gives 53.
  EXPECT_EQ(DriverSettingCommand(DriverSetting::Off).size(), 54u);
  EXPECT_EQ(DriverSettingCommand(DriverSetting::On),
            Bytes("\x1b%-12345X@PJL DEFAULT ZOVAVUROZADOZIRUV=ON\r\n\x1b%-12345X"));
  EXPECT_EQ(DriverSettingCommand(DriverSetting::On).size(), 53u);
  // Both item lists must close with the end marker, since decoding a list without it fails.
  EXPECT_EQ(kDriverOffHexList.back(), kHexListEnd);
  EXPECT_EQ(kDriverOnHexList.back(), kHexListEnd);
}

TEST(PrinterModeCommand, DecodingStopsAtEndAndRefusesBadItems) {
  struct Case {
    std::vector<std::string_view> items;
    bool ok;
    std::vector<std::uint8_t> bytes;
    std::string errorPart;
  };
  // Each item must be exactly two hex digits, in either case. "END" is matched case-sensitively,
  // and items after it are never read.
  const Case cases[] = {
      {{"00", "ff", "7F", "END"}, true, {0x00, 0xFF, 0x7F}, ""},
      {{"END"}, true, {}, ""},
      {{"41", "END", "zz"}, true, {0x41}, ""},  // what follows "END" is not read
      {{"41", "42"}, false, {}, "no \"END\""},
      {{}, false, {}, "no \"END\""},
      {{"41", "4G", "END"}, false, {}, "item 2 (\"4G\")"},
      {{"1", "END"}, false, {}, "item 1"},
      {{"123", "END"}, false, {}, "item 1"},
      {{"", "END"}, false, {}, "item 1"},
      {{"end"}, false, {}, "item 1"},
  };
  for (const Case& c : cases) {
    // On failure the bytes come back empty, even those decoded before the bad item, and the error
    // names that item by its 1-based position.
    const DecodedBytes decoded = DecodeHexByteList(c.items);
    EXPECT_EQ(decoded.ok, c.ok) << decoded.error;
    EXPECT_EQ(decoded.bytes, c.bytes);
    // An empty errorPart is found in any string, so for the accepted cases only the emptiness
    // check that follows constrains the error.
    EXPECT_NE(decoded.error.find(c.errorPart), std::string::npos) << decoded.error;
    EXPECT_EQ(decoded.error.empty(), c.ok);
  }
}

}  // namespace
}  // namespace vm::printer
