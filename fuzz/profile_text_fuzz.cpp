// The settings-file readers over any text, asked for sections and keys the program uses and for
// names the fuzzer picks. The single-key reader and the section reader must agree.
// Links: vm_platform

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/profile_file.h"

namespace {

constexpr const char* kNames[] = {"Active", "Language", "Settings", "Window", "Left", "", " ",
                                  "a b", "[x]", "=", "key=value"};

std::string Name(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) {
    return kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
  }
  return input.ConsumeRandomLengthString(24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vm::profile;
  FuzzedDataProvider input(data, size);
  const std::string section = Name(input);
  const std::string key = Name(input);
  const std::size_t maxChars = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  const std::string content = input.ConsumeRemainingBytesAsString();

  const std::string value = ReadStringFromText(content, section, key, "fallback", maxChars);
  if (value.size() > maxChars) std::abort();

  // The first entry of each key in the section is what the single-key reader finds.
  const auto entries = ReadSectionFromText(content, section);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [entryKey, entryValue] = entries[i];
    bool first = true;
    for (std::size_t j = 0; j < i && first; ++j) {
      first = !vm::platform::SameNoCase(entries[j].first, entryKey);
    }
    if (!first || entryKey.empty()) continue;
    if (ReadStringFromText(content, section, entryKey, "", content.size()) != entryValue) {
      std::abort();
    }
  }
  return 0;
}
