// The recent-files records as read from any file: decoding never fails, and what is decoded is
// written back and read again as itself (less blanks at the front, which writing drops).
// Links: vm_settings

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/recent_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vm::settings;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = DecodeRecentRecords(bytes);
  const std::string written = EncodeRecentRecords(read);
  if (written.size() != kRecentFileBytes) std::abort();
  const auto reread = DecodeRecentRecords(written);
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::string_view expected = read[i];
    while (!expected.empty() && expected.front() == ' ') expected.remove_prefix(1);
    if (reread[i] != expected) std::abort();
  }
  return 0;
}
