// Small helpers shared by the colour kernels: holding a computed value to one ink byte, and how
// many threads share a long loop.
#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>

namespace vm::colour {

// A value already rounded, held to 0..255; not-a-number gives 0 rather than an undefined cast.
inline std::uint8_t ClampToByte(long double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint8_t>(value);
}

// The threads asked for, or one per core for 0.
inline int ThreadCount(int asked) {
  if (asked > 0) return asked;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace vm::colour
