// The curve table as read from a settings value: any text decodes, and what is written back
// decodes to the same table.
// Links: vm_settings

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/curve_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vm::settings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CurveTable table = DecodeCurveTable(text);
  const std::string written = EncodeCurveTable(table);
  if (written.size() != 2 * kCurveTableSize) std::abort();
  if (DecodeCurveTable(written) != table) std::abort();
  if (EncodeCurveTable(DecodeCurveTable(written)) != written) std::abort();
  return 0;
}
