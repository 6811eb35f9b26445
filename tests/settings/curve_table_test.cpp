/*
 * Tests the curve table's text form: two upper-case hexadecimal digits for each entry, in stored
 * order. The default text must decode and encode back unchanged, and damaged text decodes pair by
 * pair, so any pair that cannot be read, or that is missing, becomes 0 while the other pairs are
 * kept.
 */
#include "settings/curve_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vm::settings {
namespace {

TEST(CurveTable, DefaultTextRoundTrips) {
  CurveTable table = DecodeCurveTable(kDefaultCurveTableText);
  EXPECT_EQ(table[0], 0xFF);
  EXPECT_EQ(table[2], 0xAD);
  EXPECT_EQ(table[9], 0xE3);
  EXPECT_EQ(table[23], 0x00);
  EXPECT_EQ(EncodeCurveTable(table), kDefaultCurveTableText);
}

TEST(CurveTable, EncodesUpperCaseInStoredOrder) {
  CurveTable table{};
  // Entry i holds i times 11, for example entry 1 is 11, "0B", and entry 23 is 253, "FD"; 24
  // entries give 48 digits.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 11);
  EXPECT_EQ(EncodeCurveTable(table), "000B16212C37424D58636E79848F9AA5B0BBC6D1DCE7F2FD");
}

TEST(CurveTable, DecodesDamagedTextWithoutLosingTheRest) {
  // An all-zero table of 24 entries, encoded.
  const std::string zeros(48, '0');
  struct Case {
    std::string text, encoded;
  };
  const Case cases[] = {
      {"", zeros},
      {"FF", "FF" + zeros.substr(2)},
      {"FFA", "FF" + zeros.substr(2)},  // a lone last digit is no number
      {"ffad", "FFAD" + zeros.substr(4)},
      {"FFG1AD", "FF00AD" + zeros.substr(6)},  // a bad pair is 0, the next pair still counts
      {"-1 FZZ", zeros},
      {std::string(kDefaultCurveTableText) + "EEEE", std::string(kDefaultCurveTableText)},
      {std::string("\0\xff", 2) + "10", "0010" + zeros.substr(4)},
  };
  for (const Case& c : cases) {
    // Encoding the decoded table always gives 48 upper-case digits, so each case is compared in
    // that normalised form.
    EXPECT_EQ(EncodeCurveTable(DecodeCurveTable(c.text)), c.encoded) << c.text;
  }
}

}  // namespace
}  // namespace vm::settings
