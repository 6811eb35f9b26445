// The language-file body over any bytes: the Base64 decoder, both payload formats, and the line
// break conversion applied after them. Then payloads the encoders make from fuzzer-chosen texts
// must survive Base64 and decoding as those texts.
// Links: vm_text

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/language_codec.h"
#include "text/ui_text_table.h"

namespace {

using namespace vm::text;

void ApplyAny(std::string_view bytes) {
  UiTextTable v1;
  ApplyV1Payload(v1, bytes);
  ConvertLineBreaks(v1);
  UiTextTable v2;
  ApplyV2Payload(v2, bytes);
  ConvertLineBreaks(v2);
}

// Encoded records, through Base64 and back, give a table holding each slot's last text.
void RoundTrip(FuzzedDataProvider& input, bool v2) {
  std::vector<SlotText> records(input.ConsumeIntegralInRange<std::size_t>(0, 4));
  UiTextTable expected;
  for (SlotText& record : records) {
    record.slot = input.ConsumeIntegralInRange<int>(0, kSlotCount - 1);
    record.text = input.ConsumeRandomLengthString(16);
    // An empty last record would end in zero bytes, which the Base64 decoder strips.
    if (record.text.empty()) record.text = "x";
    expected.slots[record.slot] = record.text;
  }
  const PayloadResult payload = v2 ? EncodeV2Payload(records) : EncodeV1Payload(records);
  if (!payload.ok) return;
  UiTextTable table;
  const std::string decoded = DecodeLanguageBase64(EncodeBase64(payload.bytes));
  v2 ? ApplyV2Payload(table, decoded) : ApplyV1Payload(table, decoded);
  if (table.slots != expected.slots) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ApplyAny(bytes);
  ApplyAny(DecodeLanguageBase64(bytes));
  (void)IntegrityLine(bytes);

  // Base64 gives back the bytes, less the zero bytes at the end that the decoder drops.
  std::string_view kept = bytes;
  while (!kept.empty() && kept.back() == '\0') kept.remove_suffix(1);
  if (DecodeLanguageBase64(EncodeBase64(bytes)) != kept) std::abort();

  FuzzedDataProvider input(data, size);
  RoundTrip(input, input.ConsumeBool());
  return 0;
}
