/*
 * Appends text and single bytes to a sink; AppendLines puts CR before each LF, so "a\nb" becomes
 * "a\r\nb".
 */
#include "job/byte_sink.h"

namespace vm::job {

void Append(ByteSink& sink, std::string_view text) {
  sink.bytes.insert(sink.bytes.end(), text.begin(), text.end());
}

void AppendByte(ByteSink& sink, std::uint8_t byte) { sink.bytes.push_back(byte); }

void AppendLines(ByteSink& sink, std::string_view text) {
  for (const char c : text) {
    if (c == '\n') sink.bytes.push_back('\r');
    sink.bytes.push_back(static_cast<std::uint8_t>(c));
  }
}

// The view points into the vector, so any later append may leave it dangling.
std::string_view View(const ByteSink& sink) {
  return {reinterpret_cast<const char*>(sink.bytes.data()), sink.bytes.size()};
}

}  // namespace vm::job
