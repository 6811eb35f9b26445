/*
 * Turns a plain "slot=text" table into entries and packs entries into a three-line language file.
 * ParseSlotTable walks the text line by line, skips blank and "#" lines, and stops at the first
 * bad line with an error that starts "line N: ". It records the line each slot was first given on,
 * so a duplicate's error can name both lines. PackLanguageFile encodes the entries in the chosen
 * format, writes the payload as Base64, and adds the header and the integrity line of that Base64
 * text, each line ended by CR LF.
 */
#include "text/language_pack.h"

#include <map>

#include "text/language_file.h"
#include "text/utf8_text.h"

namespace vm::text {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Takes at most three digits, so the number cannot overflow before the range test. "007" is 7;
// "-1", " 5" and an empty slot before "=" are all rejected.
bool ParseSlotNumber(std::string_view digits, int& slot) {
  if (digits.empty() || digits.size() > 3) return false;
  slot = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    slot = slot * 10 + (c - '0');
  }
  return slot < kSlotCount;
}

}  // namespace

SlotTableResult ParseSlotTable(std::string_view text) {
  SlotTableResult result;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::map<int, int> lineOfSlot;
  // Skipped lines are counted too, so "line N" matches the line number an editor shows.
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no LF takes the rest of the text. A final LF leaves the text empty, so no
    // extra empty line is read.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Only a "#" in the very first column marks a comment: "  #x" is not skipped and fails for
    // lacking "=".
    if (IsBlank(line) || line.starts_with('#')) continue;

    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.error = where + "expected slot=text";
      return result;
    }
    int slot = 0;
    if (!ParseSlotNumber(line.substr(0, equals), slot)) {
      result.error = where + "the slot \"" + std::string(line.substr(0, equals)) +
                     "\" is not a number from 0 to " + std::to_string(kSlotCount - 1);
      return result;
    }
    // The split is at the first "=", so "5=a=b" gives slot 5 the text "a=b".
    const std::string_view value = line.substr(equals + 1);
    if (!IsValidUtf8(value)) {
      result.error = where + "the text is not valid UTF-8";
      return result;
    }
    // A zero byte is valid UTF-8, so it needs its own test.
    if (value.find('\0') != std::string_view::npos) {
      result.error = where + "the text holds a zero character";
      return result;
    }
    // emplace keeps the first entry, so `it->second` is the line where the slot first appeared.
    if (auto [it, added] = lineOfSlot.emplace(slot, lineNumber); !added) {
      result.error = where + "slot " + std::to_string(slot) + " was already given on line " +
                     std::to_string(it->second);
      return result;
    }
    result.entries.push_back({slot, std::string(value)});
  }
  result.ok = true;
  return result;
}

PackResult PackLanguageFile(const std::vector<SlotText>& entries, LanguageFormat format) {
  PackResult result;
  // Any format other than V1 is encoded as V2.
  const PayloadResult payload =
      format == LanguageFormat::V1 ? EncodeV1Payload(entries) : EncodeV2Payload(entries);
  if (!payload.ok) {
    result.error = payload.error;
    return result;
  }
  const std::string body = EncodeBase64(payload.bytes);
  const std::string_view header =
      format == LanguageFormat::V1 ? kLanguageHeaderV1 : kLanguageHeaderV2;
  // The integrity line is computed over the Base64 text. This is the same line the reader compares
  // against after dropping each line's CR.
  result.file = std::string(header) + "\r\n" + body + "\r\n" + IntegrityLine(body) + "\r\n";
  result.ok = true;
  return result;
}

}  // namespace vm::text
