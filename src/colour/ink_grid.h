// The picture's working copies in their final orientation: the ink grid that printing converts
// and the preview grid that the screen shows. Both are row-major, columns varying fastest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vm::colour {

// Ink pixel byte order: cyan, magenta, yellow, black, alpha (0 transparent, 255 opaque).
inline constexpr int kInkPixelBytes = 5;
inline constexpr int kCyan = 0, kMagenta = 1, kYellow = 2, kBlack = 3, kInkAlpha = 4;
// Preview pixel byte order: cyan, magenta, yellow (black folded in), alpha.
inline constexpr int kPreviewPixelBytes = 4;
inline constexpr int kPreviewAlpha = 3;

// Ink values with black folded into cyan, magenta and yellow; black and alpha as loaded.
struct InkGrid {
  int width = 0, height = 0;  // pixels, in the loaded orientation
  std::vector<std::uint8_t> pixels;  // width x height x kInkPixelBytes
};

struct PreviewGrid {
  int width = 0, height = 0;  // pixels, in the loaded orientation
  std::vector<std::uint8_t> pixels;  // width x height x kPreviewPixelBytes
};

// Called after each row of a long pixel loop with the rows done so far.
using RowProgress = std::function<void(int rowsDone)>;

// Byte offset of pixel (column, row), both counted from 0.
inline std::size_t PixelOffset(int width, int column, int row, int bytesPerPixel) {
  return (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(column)) *
         static_cast<std::size_t>(bytesPerPixel);
}

}  // namespace vm::colour
