/*
 * Creates, reads and writes BGRA pixel buffers stored row by row from the top. Offset maps a pixel
 * to its first byte, and MakePixelBuffer fills each new buffer through FillRect. PixelAt and
 * SetPixel do no bounds check, while FillRect clips to the buffer.
 */
#include "platform/pixel_buffer.h"

#include <algorithm>
#include <cstddef>

namespace vm::ui {

namespace {

// Byte index of (x, y): in a buffer 10 pixels wide, (3, 2) is (2*10+3)*4 = 92. Values are widened
// to size_t before multiplying, so a large buffer does not overflow int.
size_t Offset(const PixelBuffer& buffer, int x, int y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(buffer.width) + static_cast<size_t>(x)) *
         kBytesPerPixel;
}

}  // namespace

PixelBuffer MakePixelBuffer(int width, int height, Rgb fill) {
  PixelBuffer buffer;
  if (width < 1 || height < 1) return buffer;
  buffer.width = width;
  buffer.height = height;
  buffer.bgra.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
  FillRect(buffer, 0, 0, width, height, fill);
  return buffer;
}

Rgb PixelAt(const PixelBuffer& buffer, int x, int y) {
  const std::uint8_t* pixel = buffer.bgra.data() + Offset(buffer, x, y);
  return {pixel[2], pixel[1], pixel[0]};
}

void SetPixel(PixelBuffer& buffer, int x, int y, Rgb colour) {
  std::uint8_t* pixel = buffer.bgra.data() + Offset(buffer, x, y);
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
  pixel[3] = 255;
}

void FillRect(PixelBuffer& buffer, int x, int y, int width, int height, Rgb colour) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  // Clipped to the buffer: x = -5 with width 20 in a buffer 10 wide gives left 0 and right 10. A
  // rectangle wholly outside leaves left >= right or top >= bottom, and nothing is drawn.
  const int right = std::min(x + width, buffer.width);
  const int bottom = std::min(y + height, buffer.height);
  if (left >= right || top >= bottom) return;
  // Build one row once, then copy it: no per-pixel work beyond the first row.
  std::vector<std::uint8_t> row(static_cast<size_t>(right - left) * kBytesPerPixel);
  for (size_t i = 0; i < row.size(); i += kBytesPerPixel) {
    row[i] = colour.blue;
    row[i + 1] = colour.green;
    row[i + 2] = colour.red;
    row[i + 3] = 255;
  }
  for (int line = top; line < bottom; ++line) {
    std::copy(row.begin(), row.end(), buffer.bgra.begin() + static_cast<std::ptrdiff_t>(Offset(buffer, left, line)));
  }
}

}  // namespace vm::ui
