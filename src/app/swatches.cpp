/*
 * Holds the table of preview background swatches and builds backgrounds from it. MakeBackground
 * fills a buffer with a swatch's colour, or with the checkerboard for the last index and for any
 * index outside 1..17.
 */
#include "app/swatches.h"

#include <algorithm>
#include <vector>

namespace vm::app {

// Entry k-1 holds index k; the seventeenth entry carries the checkerboard's button, and its colour
// is never used.
const std::array<Swatch, kSwatchCount> kSwatches = {{
    {1, 1103, "#138", {166, 32, 85}},
    {2, 1102, "#137", {103, 49, 43}},
    {3, 1101, "#136", {0, 0, 0}},
    {4, 1100, "#135", {147, 149, 152}},
    {5, 1099, "#134", {209, 210, 212}},
    {6, 1098, "#133", {255, 255, 255}},
    {7, 1097, "#132", {156, 63, 151}},
    {8, 1096, "#131", {251, 211, 210}},
    {9, 1095, "#130", {0, 67, 129}},
    {10, 1094, "#129", {0, 174, 239}},
    {11, 1093, "#128", {200, 233, 240}},
    {12, 1092, "#127", {0, 142, 72}},
    {13, 1091, "#126", {140, 198, 63}},
    {14, 1090, "#125", {237, 28, 36}},
    {15, 1089, "#124", {245, 130, 32}},
    {16, 1088, "#123", {255, 222, 0}},
    {17, 1105, "#122", {255, 255, 255}},
}};

const std::array<int, kSwatchCount> kSwatchColumnOrder = {
    1103, 1102, 1088, 1089, 1090, 1091, 1092, 1093, 1094,
    1095, 1096, 1097, 1098, 1099, 1100, 1101, 1105};

// Linear search by button id over the seventeen entries.
std::optional<Swatch> SwatchOfButton(int buttonId) {
  for (const Swatch& swatch : kSwatches) {
    if (swatch.buttonId == buttonId) return swatch;
  }
  return std::nullopt;
}

void DrawCheckerboard(ui::PixelBuffer& buffer) {
  if (buffer.width < 1 || buffer.height < 1) return;
  // Two pixel rows, one per phase of the squares, copied down the buffer.
  const size_t rowBytes = static_cast<size_t>(buffer.width) * ui::kBytesPerPixel;
  std::vector<std::uint8_t> rows[2];
  for (int phase = 0; phase < 2; ++phase) {
    ui::PixelBuffer row = ui::MakePixelBuffer(buffer.width, 1, kCheckerLight);
    for (int left = 0; left < buffer.width; left += kCheckerSquare) {
      // With 8-pixel squares and phase 0, pixels 0-7 stay light, 8-15 turn dark and 16-23 are
      // light again; phase 1 swaps them.
      const bool light = (left / kCheckerSquare + phase) % 2 == 0;
      if (!light) ui::FillRect(row, left, 0, kCheckerSquare, 1, kCheckerDark);
    }
    rows[phase] = std::move(row.bgra);
  }
  for (int y = 0; y < buffer.height; ++y) {
    // Rows 0-7 copy the phase-0 row, rows 8-15 the phase-1 row, and so on down the buffer.
    const std::vector<std::uint8_t>& pattern = rows[(y / kCheckerSquare) % 2];
    std::copy(pattern.begin(), pattern.end(),
              buffer.bgra.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
  }
}

ui::PixelBuffer MakeBackground(int index, int width, int height) {
  // Index 17 and any index out of range get the checkerboard, so 0 or 18 fall back to it.
  if (index == kCheckerboardIndex || index < 1 || index > kSwatchCount) {
    ui::PixelBuffer buffer = ui::MakePixelBuffer(width, height, kCheckerLight);
    DrawCheckerboard(buffer);
    return buffer;
  }
  return ui::MakePixelBuffer(width, height, kSwatches[static_cast<size_t>(index - 1)].colour);
}

}  // namespace vm::app
