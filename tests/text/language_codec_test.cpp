/*
 * Tests the language file codec against independent checks. The checksum is compared with a
 * bit-by-bit CRC and a pinned value, and the base64 encoder is tested along with the lenient
 * decoder. The payload tests cover how V1 and V2 records, each led by a zero, overwrite slots of a
 * UiTextTable. Each payload test starts from a table whose slots all hold distinct markers, so
 * ChangedSlots shows exactly which slots a payload touched.
 */
#include "text/language_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ui_text_table.h"

namespace vm::text {
namespace {

using namespace std::string_literals;

// Bit-at-a-time CRC-32 without a table, as an independent check of the table-driven one.
std::uint32_t SlowChecksum(std::string_view bytes) {
  // Starts from kLanguageChecksumStart rather than all ones and returns the register with no final
  // XOR.
  std::uint32_t reg = kLanguageChecksumStart;
  for (char c : bytes) {
    reg ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  return reg;
}

std::string Octal(std::uint32_t value) {
  char digits[16];
  // The integrity line carries the checksum in octal. A 32-bit value needs at most 11 octal
  // digits, so 16 chars hold it with the terminator.
  std::snprintf(digits, sizeof digits, "%o", value);
  return digits;
}

UiTextTable MarkedTable() {
  UiTextTable table;
  // The texts are distinct and non-empty, so setting a slot to empty or to any new text counts as
  // a change.
  for (int slot = 0; slot < kSlotCount; ++slot) table.slots[slot] = "old" + std::to_string(slot);
  return table;
}

// The slots whose text differs between two tables.
std::vector<int> ChangedSlots(const UiTextTable& before, const UiTextTable& after) {
  std::vector<int> changed;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (before.slots[slot] != after.slots[slot]) changed.push_back(slot);
  }
  return changed;
}

// Writes each unit low byte first, the UTF-16 byte order ApplyV2Payload reads.
std::string Units16(std::initializer_list<std::uint16_t> units) {
  std::string bytes;
  for (std::uint16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(LanguageChecksumTest, MatchesBitwiseCrcFromOurStartValueWithoutInversion) {
  // The bodies cover empty input, short base64, a longer body and 1000 bytes above 127, which
  // checks that bytes are taken as unsigned.
  for (const std::string& body :
       {""s, "A"s, "SmE="s, "AAAAAFYAZQBsAGwAdQBtAGEAcgBrAA=="s, std::string(1000, '\xFF')}) {
    EXPECT_EQ(LanguageChecksum(body), SlowChecksum(body)) << body.substr(0, 20);
    EXPECT_EQ(IntegrityLine(body), ">>>" + Octal(SlowChecksum(body)) + "<<<");
  }
  // With no input the register never changes, so the start value comes back unchanged.
  EXPECT_EQ(LanguageChecksum(""), kLanguageChecksumStart);
  // Pinned so that a change of the algorithm or start value, which would orphan every language
  // file made so far, cannot go unnoticed.
  EXPECT_EQ(IntegrityLine("SmE="), ">>>12312332253<<<");
  EXPECT_EQ(kLanguageChecksumStart, 0x56454C4Du);
}

TEST(LanguageBase64Test, DecodesGroupsLeniently) {
  struct Case {
    std::string body;
    std::string bytes;
  };
  // Decoding never fails. A short final group is treated as padded, characters outside the
  // alphabet count as zero, and zero bytes are trimmed only at the end.
  const std::vector<Case> cases = {
      {"", ""},
      {"SmE=", "Ja"},
      {"SmE", "Ja"},  // short last group counts as padded
      {"SmFh", "Jaa"},
      {"SmFhYg", "Jaab"},
      {"AAZKYQ==", "\0\6Ja"s},  // leading zeros stay
      {"YQAA", "a"},            // trailing zero bytes are removed
      {"!!!!", ""},             // characters outside the alphabet count as 0
      {"S!E=", "H\x01"},        // "!" counts as "A": 48 01 00
      {"+/+/", "\xFB\xFF\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLanguageBase64(c.body), c.bytes) << c.body;
}

TEST(LanguageBase64Test, EncoderRoundTripsThroughTheDecoder) {
  const std::string bytes = "\x01\x80\xFF\x7F ab\xC3\xA4"s;
  // Prefix lengths 0 to 9 cover every remainder modulo 3, so both padding forms appear. None of
  // the bytes is zero, so trimming trailing zeros cannot shorten a prefix.
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const std::string prefix = bytes.substr(0, length);
    const std::string encoded = EncodeBase64(prefix);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(DecodeLanguageBase64(encoded), prefix) << encoded;
  }
  EXPECT_EQ(EncodeBase64("Ja"), "SmE=");
  EXPECT_EQ(EncodeBase64("a"), "YQ==");
  EXPECT_EQ(EncodeBase64("abc"), "YWJj");
}

TEST(V1PayloadTest, RecordSetsOnlyItsSlot) {
  const UiTextTable before = MarkedTable();
  UiTextTable table = before;
  // A V1 record is a zero byte, a slot byte and then the text up to the next zero byte, so this
  // payload sets slot 6 to "Ja".
  ApplyV1Payload(table, "\0\6Ja"s);
  EXPECT_EQ(table.slots[6], "Ja");
  EXPECT_EQ(ChangedSlots(before, table), std::vector<int>{6});
}

TEST(V1PayloadTest, RecordRules) {
  struct Case {
    const char* what;
    std::string payload;
    std::vector<std::pair<int, std::string>> expected;  // changed slots and their texts
  };
  // In the skip case, byte 0xE6 names slot 230, which is out of range, so "junk" is dropped up to
  // the next record. In the last case 0x81, which has no Windows-1252 character, becomes U+0081.
  const std::vector<Case> cases = {
      {"later record wins", "\0\5one\0\5two"s, {{5, "two"}}},
      {"bytes before the first record are ignored", "xy\0\5a"s, {{5, "a"}}},
      {"slot above 220 skipped with its text", "\0\xE6junk\0\7b"s, {{7, "b"}}},
      {"slot 220 is the last one", "\0\xDCz"s, {{220, "z"}}},
      {"slot byte at the very end empties it", "\0\4"s, {{4, ""}}},
      {"slot 0 is a slot like any other", "\0\0V\0\1W"s, {{0, "V"}, {1, "W"}}},
      {"lone zero at the end starts nothing", "\0\3c\0"s, {{3, "c"}}},
      {"Windows-1252 becomes UTF-8",
       "\0\2\x80 \xE4\xDF \x93q\x94 \x81"s,
       {{2, "\u20AC \u00E4\u00DF \u201Cq\u201D \u0081"}}},
  };
  // Both the listed texts and the exact set of changed slots are checked, so a payload that also
  // touched another slot fails.
  for (const Case& c : cases) {
    const UiTextTable before = MarkedTable();
    UiTextTable table = before;
    ApplyV1Payload(table, c.payload);
    std::vector<int> expectedSlots;
    for (const auto& [slot, text] : c.expected) {
      expectedSlots.push_back(slot);
      EXPECT_EQ(table.slots[slot], text) << c.what;
    }
    EXPECT_EQ(ChangedSlots(before, table), expectedSlots) << c.what;
  }
}

TEST(V2PayloadTest, RecordRulesAndUtf16) {
  struct Case {
    const char* what;
    std::string payload;
    std::vector<std::pair<int, std::string>> expected;
  };
  // A V2 record is a zero unit, a slot unit and then UTF-16 text. The slot is the whole 16-bit
  // unit, so 256 is out of range rather than slot 0, and each unpaired surrogate becomes U+FFFD. A
  // lone byte at the end still counts as a unit, which is how "\x06" empties slot 6.
  const std::vector<Case> cases = {
      {"umlauts", Units16({0, 9, 'G', 0xFC, 'l', 't', 'i', 'g'}), {{9, "G\u00FCltig"}}},
      {"slot 230 changes nothing", Units16({0, 230, 'x', 'y', 0, 8, 'o'}), {{8, "o"}}},
      {"slot unit 256 is not slot 0", Units16({0, 256, 'x'}), {}},
      {"surrogate pair", Units16({0, 3, 0xD83D, 0xDE00, '!'}), {{3, "\U0001F600!"}}},
      {"lone high surrogate",
       Units16({0, 3, 0xD83D, 'a', 0, 4, 0xD800}),
       {{3, "\uFFFDa"}, {4, "\uFFFD"}}},
      {"lone low surrogate", Units16({0, 3, 0xDE00}), {{3, "\uFFFD"}}},
      // The decoder strips the zero high byte of a last ASCII character.
      {"odd length keeps the last character", Units16({0, 5, 'J'}) + "a", {{5, "Ja"}}},
      {"slot unit at the very end", Units16({0, 5, 'J', 0}) + "\x06", {{5, "J"}, {6, ""}}},
  };
  // As in the V1 test, any slot changed beyond the listed ones fails the comparison.
  for (const Case& c : cases) {
    const UiTextTable before = MarkedTable();
    UiTextTable table = before;
    ApplyV2Payload(table, c.payload);
    std::vector<int> expectedSlots;
    for (const auto& [slot, text] : c.expected) {
      expectedSlots.push_back(slot);
      EXPECT_EQ(table.slots[slot], text) << c.what;
    }
    EXPECT_EQ(ChangedSlots(before, table), expectedSlots) << c.what;
  }
}

TEST(PayloadEncoderTest, BothFormatsRoundTripThroughBase64AndApply) {
  // The records reach both ends of the slot range and include an empty text, a literal backslash-n
  // and characters that both formats can carry.
  const std::vector<SlotText> records = {
      {0, "Vellumark"},
      {6, "OK"},
      {70, ""},
      {132, "Zeile eins,\\nZeile zwei"},
      {200, "\u00C4rger \u20AC \u201Ez\u201C"},
      {220, "a"},
  };
  // Each payload is encoded to base64 and decoded again before being applied, as happens when it
  // is written into a file and read back.
  for (bool v1 : {true, false}) {
    const PayloadResult payload = v1 ? EncodeV1Payload(records) : EncodeV2Payload(records);
    ASSERT_TRUE(payload.ok) << payload.error;
    UiTextTable table = MarkedTable();
    const std::string decoded = DecodeLanguageBase64(EncodeBase64(payload.bytes));
    v1 ? ApplyV1Payload(table, decoded) : ApplyV2Payload(table, decoded);
    for (const SlotText& record : records) {
      EXPECT_EQ(table.slots[record.slot], record.text) << (v1 ? "V1 " : "V2 ") << record.slot;
    }
  }
  // Characters beyond the BMP need V2.
  const PayloadResult emoji = EncodeV2Payload({{1, "\U0001F600"}});
  // A character outside the Basic Multilingual Plane becomes a surrogate pair in UTF-16, and it
  // comes back whole.
  ASSERT_TRUE(emoji.ok);
  UiTextTable table;
  ApplyV2Payload(table, DecodeLanguageBase64(EncodeBase64(emoji.bytes)));
  EXPECT_EQ(table.slots[1], "\U0001F600");
}

TEST(PayloadEncoderTest, RejectsWhatAFileCannotCarry) {
  struct Case {
    const char* what;
    SlotText record;
    bool v1Fails;
    bool v2Fails;
  };
  // Both formats are bound by the slot range and by well-formed UTF-8 without zero characters. V1
  // also needs every character to have a Windows-1252 byte.
  const std::vector<Case> cases = {
      {"arrow has no Windows-1252 byte", {3, "a \u2192 b"}, true, false},
      {"Cyrillic", {3, "\u0414"}, true, false},
      {"slot 221", {221, "x"}, true, true},
      {"negative slot", {-1, "x"}, true, true},
      {"ill-formed UTF-8", {3, "\xC3("}, true, true},
      {"zero character", {3, "a\0b"s}, true, true},
  };
  for (const Case& c : cases) {
    const PayloadResult v1 = EncodeV1Payload({c.record});
    const PayloadResult v2 = EncodeV2Payload({c.record});
    EXPECT_EQ(!v1.ok, c.v1Fails) << c.what;
    EXPECT_EQ(!v2.ok, c.v2Fails) << c.what;
    // A V1 refusal names the record's slot, for example "slot 3" or "slot -1".
    if (!v1.ok) {
      EXPECT_NE(v1.error.find("slot " + std::to_string(c.record.slot)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vm::text
