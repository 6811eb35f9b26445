// The two working copies of the loaded picture, rebuilt on every refresh: the ink grid that
// printing converts and the preview grid that the screen shows, both in the final orientation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "colour/ink_grid.h"
#include "colour/posterise.h"

namespace vm::colour {

// The "Mirror", "Flip" and "Rotate" boxes. The loader has already stored the rows of a flipped
// picture bottom to top; the grids only reverse columns.
struct GridOrientation {
  bool mirror = false;
  bool flip = false;
  bool rotate = false;
};

// The picture's size as printed and previewed: width and height swap under "Rotate".
struct OrientedSize {
  int width = 0, height = 0;  // pixels
};

OrientedSize OrientedSizeOf(int gridWidth, int gridHeight, bool rotate);

// Byte offset in a grid of the oriented picture's pixel (column, row), both from 0. Under
// "Rotate" the grid is read transposed: oriented row k is grid column k, read from grid row 0
// down. Together with the column order of BuildGrids this turns the picture a quarter turn.
inline std::size_t OrientedPixelOffset(int gridWidth, int column, int row, bool rotate,
                                       int bytesPerPixel) {
  return rotate ? PixelOffset(gridWidth, row, column, bytesPerPixel)
                : PixelOffset(gridWidth, column, row, bytesPerPixel);
}

// Black folded into one colour ink: round(255 x min(1, (1 - k) x v + k)) with v = value / 255
// and k = black / 255, ties to even. Index [black * 256 + value].
using BlackFoldTable = std::array<std::uint8_t, 256 * 256>;
const BlackFoldTable& BlackFold();

// Bytes the loaded picture holds once both grids are built: its width x height ink records and the
// two grids of the same size. What a memory limit on the picture is checked against.
std::uint64_t PictureWithGridsBytes(int width, int height);

// Fills both grids from the loaded ink picture (width x height records of kInkPixelBytes in
// stored order). Each stored row fills the grid row of the same number; its columns are reversed
// when exactly one of the effective mirror (mirror != flip) and rotate is on. The grids' buffers
// are reused when their size allows. Reports each finished grid row. False, with the grids
// emptied and a message, when the buffer is smaller than the size says or there is no memory
// for the grids.
bool BuildGrids(std::span<const std::uint8_t> inkImage, int width, int height,
                const GridOrientation& orientation, InkGrid& ink, PreviewGrid& preview,
                const RowProgress& progress = {}, std::string* error = nullptr);

// Full strength of the preview's posterisation: the "Threshold on" box shows the levels at 255,
// otherwise they are damped to 200.
inline constexpr int kPreviewFullThresholdOn = 255;
inline constexpr int kPreviewFullThresholdOff = 200;

inline int PreviewFullStrength(bool thresholdOn) {
  return thresholdOn ? kPreviewFullThresholdOn : kPreviewFullThresholdOff;
}

// Posterises every preview pixel in place with the current mode's options (options.full as from
// PreviewFullStrength). Black mode hands the alpha byte in as the black ink, so a pixel that
// ends with no ink gets alpha 254. Reports each finished row.
void PosterisePreview(PreviewGrid& preview, bool blackMode, const PosteriseOptions& options,
                      const RowProgress& progress = {});

}  // namespace vm::colour
