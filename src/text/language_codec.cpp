#include "text/language_codec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/unicode.h"
#include "text/utf8_text.h"

namespace vm::text {

namespace {

constexpr std::array<std::uint32_t, 256> MakeChecksumTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[n] = value;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kChecksumTable = MakeChecksumTable();

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint32_t Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes stand for the C1 control of the same
// number, so every byte has a meaning and decoding then encoding gives the bytes back.
// clang-format off
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

std::optional<unsigned char> CodePointToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Walks the records of a payload made of `units`, calling `append(slot, unit)` for each text unit
// and `start(slot)` when a record begins. A record for a slot outside the table is skipped.
template <typename Units, typename Start, typename Append>
void WalkRecords(const Units& units, Start start, Append append) {
  std::size_t i = 0;
  int slot = -1;  // -1: no record yet, or the current record is skipped
  while (i < units.size()) {
    const std::uint32_t unit = units[i++];
    if (unit != 0) {
      if (slot >= 0) append(slot, unit);
      continue;
    }
    if (i >= units.size()) break;  // a lone 0 at the very end starts nothing
    const std::uint32_t named = units[i++];
    slot = named < static_cast<std::uint32_t>(kSlotCount) ? static_cast<int>(named) : -1;
    if (slot >= 0) start(slot);
  }
}

bool CheckRecord(const SlotText& record, PayloadResult& result) {
  const std::string where = "slot " + std::to_string(record.slot);
  if (record.slot < 0 || record.slot >= kSlotCount) {
    result.error = where + ": slot numbers run from 0 to " + std::to_string(kSlotCount - 1);
    return false;
  }
  if (!IsValidUtf8(record.text)) {
    result.error = where + ": the text is not valid UTF-8";
    return false;
  }
  if (record.text.find('\0') != std::string::npos) {
    result.error = where + ": the text holds a zero character";
    return false;
  }
  return true;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

void AppendUnit16(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::uint32_t LanguageChecksum(std::string_view body) {
  std::uint32_t reg = kLanguageChecksumStart;
  for (char c : body) {
    reg = (reg >> 8) ^ kChecksumTable[(reg ^ static_cast<unsigned char>(c)) & 0xFF];
  }
  return reg;
}

std::string IntegrityLine(std::string_view body) {
  std::uint32_t value = LanguageChecksum(body);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (value & 7)));
    value >>= 3;
  } while (value != 0);
  return ">>>" + digits + "<<<";
}

std::string DecodeLanguageBase64(std::string_view body) {
  std::string out;
  out.reserve(body.size() / 4 * 3 + 3);
  for (std::size_t start = 0; start < body.size(); start += 4) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = start + k;
      bits = (bits << 6) | (at < body.size() ? Base64Value(body[at]) : 0);
    }
    out += static_cast<char>((bits >> 16) & 0xFF);
    out += static_cast<char>((bits >> 8) & 0xFF);
    out += static_cast<char>(bits & 0xFF);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t start = 0; start < bytes.size(); start += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - start);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t byte = k < count ? static_cast<unsigned char>(bytes[start + k]) : 0;
      bits = (bits << 8) | byte;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= count ? kBase64Alphabet[(bits >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

void ApplyV1Payload(UiTextTable& table, std::string_view payload) {
  std::vector<std::uint32_t> units(payload.begin(), payload.end());
  for (std::uint32_t& unit : units) unit &= 0xFF;  // char may be signed
  WalkRecords(
      units, [&](int slot) { table.slots[slot].clear(); },
      [&](int slot, std::uint32_t byte) {
        AppendUtf8(table.slots[slot], Cp1252ToCodePoint(static_cast<unsigned char>(byte)));
      });
}

void ApplyV2Payload(UiTextTable& table, std::string_view payload) {
  // The decoder strips trailing zero bytes, which takes the zero high byte off a last character
  // such as "a" (61 00). An odd length therefore means that byte is missing, not extra.
  std::vector<std::uint32_t> units;
  units.reserve(payload.size() / 2 + 1);
  for (std::size_t i = 0; i < payload.size(); i += 2) {
    const std::uint32_t low = static_cast<unsigned char>(payload[i]);
    const std::uint32_t high =
        i + 1 < payload.size() ? static_cast<unsigned char>(payload[i + 1]) : 0;
    units.push_back(low | (high << 8));
  }
  // A high surrogate waits here for its partner; one left alone becomes U+FFFD.
  std::uint32_t pendingHigh = 0;
  int pendingSlot = -1;
  auto flush = [&]() {
    if (pendingHigh != 0) AppendUtf8(table.slots[pendingSlot], 0xFFFD);
    pendingHigh = 0;
  };
  WalkRecords(
      units,
      [&](int slot) {
        flush();
        table.slots[slot].clear();
      },
      [&](int slot, std::uint32_t unit) {
        if (pendingHigh != 0 && (unit < 0xDC00 || unit > 0xDFFF)) flush();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          pendingHigh = unit;
          pendingSlot = slot;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh != 0) {
          AppendUtf8(table.slots[slot], 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
          pendingHigh = 0;
        } else {
          AppendUtf8(table.slots[slot], unit);  // a lone low surrogate turns into U+FFFD here
        }
      });
  flush();
}

PayloadResult EncodeV1Payload(const std::vector<SlotText>& records) {
  PayloadResult result;
  for (const SlotText& record : records) {
    if (!CheckRecord(record, result)) return result;
    result.bytes += '\0';
    result.bytes += static_cast<char>(record.slot);
    std::size_t pos = 0;
    while (pos < record.text.size()) {
      const char32_t c = *NextCodePoint(record.text, pos);
      const std::optional<unsigned char> byte = CodePointToCp1252(c);
      if (!byte) {
        result.error = "slot " + std::to_string(record.slot) + ": the character " +
                       CodePointName(c) +
                       " has no place in the V1 code page (Windows-1252); use V2";
        result.bytes.clear();
        return result;
      }
      result.bytes += static_cast<char>(*byte);
    }
  }
  result.ok = true;
  return result;
}

PayloadResult EncodeV2Payload(const std::vector<SlotText>& records) {
  PayloadResult result;
  for (const SlotText& record : records) {
    if (!CheckRecord(record, result)) return result;
    AppendUnit16(result.bytes, 0);
    AppendUnit16(result.bytes, static_cast<std::uint32_t>(record.slot));
    std::size_t pos = 0;
    // CheckRecord let only well-formed UTF-8 through, so every code point is stored as it is.
    while (pos < record.text.size()) {
      platform::AppendUtf16Le(result.bytes, *NextCodePoint(record.text, pos));
    }
  }
  result.ok = true;
  return result;
}

}  // namespace vm::text
