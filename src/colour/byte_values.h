// Small helpers shared by the colour kernels: holding a computed value to one ink byte, and how
// many threads share a long loop and how they share it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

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

// Runs work(first, count) over [0, total) in one share per thread, the first share on the calling
// thread; fewer threads when a share would be smaller than `fewestPerShare`. A thread that cannot
// be started leaves its share to the calling thread.
template <typename Work>
void ForEachShare(std::uint64_t total, std::uint64_t fewestPerShare, int threads, const Work& work) {
  const std::uint64_t wanted = static_cast<std::uint64_t>(ThreadCount(threads));
  const std::uint64_t shares =
      std::clamp<std::uint64_t>(total / std::max<std::uint64_t>(fewestPerShare, 1), 1, wanted);
  const std::uint64_t perShare = (total + shares - 1) / shares;
  std::vector<std::thread> workers;
  for (std::uint64_t first = perShare; first < total; first += perShare) {
    const std::uint64_t count = std::min(perShare, total - first);
    try {
      workers.emplace_back([&work, first, count] { work(first, count); });
    } catch (const std::exception&) {
      work(first, count);
    }
  }
  work(0, std::min(perShare, total));
  for (std::thread& worker : workers) worker.join();
}

}  // namespace vm::colour
