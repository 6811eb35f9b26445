// The preview's screen colours from ink values through a table of the colour transform sampled
// on a coarse grid and interpolated between its nodes: one table per pair of profiles, made
// once, then a few lookups a pixel instead of the library's general path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm::colour {

struct ScreenLut {
  static constexpr int kNodes = 33;  // per ink: every 255 / 32 levels, within 3 levels of exact
  static constexpr std::size_t kNodeCount =
      static_cast<std::size_t>(kNodes) * kNodes * kNodes * kNodes;
  // Blue, green, red of each node, 16 bits each, as the colour transform gives them; cyan varies
  // fastest, then magenta, yellow and black (or white). Not needed once the table is finished.
  std::vector<std::uint16_t> nodes;
  // The same nodes as the interpolation reads them (see FinishScreenLut).
  std::vector<std::uint16_t> fixed;

  bool empty() const { return fixed.size() != kNodeCount * 4; }  // not finished
};

// Prepares a table whose `nodes` are filled: each node becomes blue, green, red and a spare
// lane, in 1/256ths of a screen level, so the interpolation needs no division.
void FinishScreenLut(ScreenLut& lut);

// The four 16-bit ink values of every node, in node order: what the transform is asked for.
std::vector<std::uint16_t> ScreenLutNodeInputs();

// Screen pixels (blue, green, red; the fourth byte left alone) for `count` ink records whose
// first four bytes are the inks, interpolated tetrahedrally in the first three inks and linearly
// in the fourth.
void ApplyScreenLut(const ScreenLut& lut, const std::uint8_t* records, std::size_t recordBytes,
                    std::uint8_t* screen, std::size_t screenBytes, std::size_t count);

}  // namespace vm::colour
