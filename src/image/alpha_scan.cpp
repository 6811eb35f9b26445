/*
 * Checks and clears transparency in RGBA pixel rows, four bytes per pixel with alpha last; both
 * loops stop at the whole rows the span really holds and report each finished row.
 */
#include "image/alpha_scan.h"

#include <cstddef>

namespace vm::image {

namespace {

// Rows that the span really holds, so a short buffer is never read past.
int RowsHeld(std::size_t bytes, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // A partial last row is dropped: width 10 gives 40-byte rows, so 100 bytes hold 2 rows even when
  // height is 3.
  const std::size_t rows = bytes / rowBytes;
  return rows < static_cast<std::size_t>(height) ? static_cast<int>(rows) : height;
}

}  // namespace

bool HasTransparentPixel(std::span<const std::uint8_t> rgba, int width, int height,
                         const RowProgress& progress) {
  const int rows = RowsHeld(rgba.size(), width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
    // Offset 3 is a row's first alpha byte, then every fourth byte after it.
    for (std::size_t a = 3; a < rowBytes; a += 4) {
      if (row[a] < kTransparentBelow) return true;
    }
    // Not called for the row holding a transparent pixel, since the scan returns first.
    if (progress) progress(y + 1);
  }
  return false;
}

void MakeOpaque(std::span<std::uint8_t> rgba, int width, int height, const RowProgress& progress) {
  const int rows = RowsHeld(rgba.size(), width, height);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
    for (std::size_t a = 3; a < rowBytes; a += 4) row[a] = 255;
    if (progress) progress(y + 1);
  }
}

}  // namespace vm::image
