// The byte-level pieces of a language file: the checksum of the body line and its integrity line,
// the Base64 body, and the V1 (Windows-1252) and V2 (UTF-16LE) payloads of slot records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/ui_text_table.h"

namespace vm::text {

// Start value of the checksum register. Changing it invalidates every language file made so far.
inline constexpr std::uint32_t kLanguageChecksumStart = 0x56454C4Du;

// CRC-32 (reflected table, polynomial 0xEDB88320) from kLanguageChecksumStart, not inverted.
std::uint32_t LanguageChecksum(std::string_view body);

// ">>>" + the checksum of `body` in octal digits without leading zeros + "<<<".
std::string IntegrityLine(std::string_view body);

// Decodes four characters at a time; characters outside the Base64 alphabet ("=" too) count as 0
// and a short last group counts as padded. All trailing zero bytes of the result are removed.
std::string DecodeLanguageBase64(std::string_view body);

// Standard Base64 with "=" padding.
std::string EncodeBase64(std::string_view bytes);

// Apply decoded payloads to the table. A 0 starts a record and empties the slot named by the next
// byte (V1) or 16-bit unit (V2); the text up to the next 0 is appended, converted to UTF-8.
// Records for slots beyond the table are skipped with their text.
void ApplyV1Payload(UiTextTable& table, std::string_view payload);
void ApplyV2Payload(UiTextTable& table, std::string_view payload);

struct SlotText {
  int slot = 0;
  std::string text;  // UTF-8
};

struct PayloadResult {
  bool ok = false;
  std::string bytes;  // the payload when ok
  std::string error;  // what is wrong otherwise, naming the slot
};

// The inverse of the Apply functions. Fails for a slot outside the table, a text that is not
// UTF-8 or holds a zero character, and (V1) a character that Windows-1252 cannot hold.
PayloadResult EncodeV1Payload(const std::vector<SlotText>& records);
PayloadResult EncodeV2Payload(const std::vector<SlotText>& records);

}  // namespace vm::text
