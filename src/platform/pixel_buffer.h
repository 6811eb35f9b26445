// Pixel blocks owned by the program: the preview, its background and the artwork. The window
// backends only paint finished buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace vm::ui {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};

inline bool operator==(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline constexpr int kBytesPerPixel = 4;

// Rows from the top, 4 bytes a pixel in the order blue, green, red, coverage (255 opaque).
struct PixelBuffer {
  int width = 0, height = 0;  // pixels
  std::vector<std::uint8_t> bgra;
};

// A buffer of the given size filled with one opaque colour; an empty buffer for a size below 1.
PixelBuffer MakePixelBuffer(int width, int height, Rgb fill);

// Colour of one pixel; the caller keeps (x, y) inside the buffer.
Rgb PixelAt(const PixelBuffer& buffer, int x, int y);
void SetPixel(PixelBuffer& buffer, int x, int y, Rgb colour);

// Fills the part of the rectangle that lies inside the buffer.
void FillRect(PixelBuffer& buffer, int x, int y, int width, int height, Rgb colour);

}  // namespace vm::ui
