// A growing byte buffer that the job writer appends to, so a job can be kept in memory, compared
// in tests and handed to the spooler in one piece.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vm::job {

struct ByteSink {
  std::vector<std::uint8_t> bytes;
};

void Append(ByteSink& sink, std::string_view text);
void AppendByte(ByteSink& sink, std::uint8_t byte);
// Appends text written with LF line ends, each LF becoming the job's CR LF.
void AppendLines(ByteSink& sink, std::string_view text);
std::string_view View(const ByteSink& sink);

}  // namespace vm::job
