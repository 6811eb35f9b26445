// The transparency scan of a freshly loaded picture.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace vm::image {

// Alpha below this counts as transparent.
inline constexpr std::uint8_t kTransparentBelow = 50;

// Called after each row of a long pixel loop with the rows done so far.
using RowProgress = std::function<void(int rowsDone)>;

// True when some pixel of the RGBA rows has an alpha below kTransparentBelow. Stops at the first.
bool HasTransparentPixel(std::span<const std::uint8_t> rgba, int width, int height,
                         const RowProgress& progress = {});

// Sets every alpha of the RGBA rows to 255.
void MakeOpaque(std::span<std::uint8_t> rgba, int width, int height,
                const RowProgress& progress = {});

}  // namespace vm::image
