// What the decoder helper gives up before it touches a picture: resource limits first, then a
// system-call filter once the picture's bytes are in memory.
#pragma once

#include <cstdint>

namespace vm::decoder {

struct SandboxLimits {
  std::uint64_t cpuSeconds = 0;         // processor time; 0 for no limit
  std::uint64_t addressSpaceBytes = 0;  // all mappings together; 0 for no limit
};

// Sets the limits, and no core files: a crashing picture leaves nothing behind. False when the
// system refused one.
bool ApplyResourceLimits(const SandboxLimits& limits);

// From here on the process may only compute, use memory and the descriptors it holds, and end:
// no file is opened, no socket made, no process started or signalled but itself. A call outside
// the list ends the process. False when the filter could not be installed.
bool InstallSystemCallFilter();

}  // namespace vm::decoder
