// The picture as the page preview draws it: one tile sampled from the preview grid at screen
// resolution, and the copy of a finished tile onto the drawn sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/ink_grid.h"
#include "colour/tone.h"
#include "platform/pixel_buffer.h"

namespace vm::colour {

// Tile record byte order: cyan, magenta, yellow, white, coverage (255 drawn, 0 transparent).
inline constexpr int kTileRecordBytes = 5;
inline constexpr int kTileWhite = 3, kTileCoverage = 4;

// Preview pixels with this alpha or less are left out of the tile.
inline constexpr int kTileAlphaCutoff = 240;
// Ink sums below this count as white only.
inline constexpr int kTileWhiteOnlySum = 2;
// The most white a coloured pixel gets under the add-white threshold.
inline constexpr int kTileLargestAddedWhite = 254;
// The white shown for every drawn pixel when "Print CMY" is off.
inline constexpr int kTileWhiteOnlyPrint = 250;
// Black mode: screen pixels whose blue + green + red reach this are near-white and not drawn.
inline constexpr int kNearWhiteScreenSum = 760;

struct TileSize {
  int width = 0, height = 0;  // preview pixels
};

// The picture's size on a sheet drawn pageWidthPx x pageHeightPx: the page size times the share
// of the paper the print covers, rounded down. A zero paper size or a size that is not a finite
// non-negative number gives 0.
TileSize TileSizeFor(int pageWidthPx, int pageHeightPx, double printWidthPt, double printHeightPt,
                     double paperWidthPt, double paperHeightPt);

struct TileOptions {
  double addWhitePercent = 0;      // "Add White Threshold" value
  double whiteDensityPercent = 0;  // "White only Density" value
  bool thresholdOn = false;
  bool printWhite = false;
  bool printCmy = false;
  bool displayWhite = false;
  bool rotate = false;
  int brightness = 0;  // "Brightness" value, -15 .. +15
};

// Samples the preview grid, nearest neighbour, into exactly tile.width x tile.height records of
// kTileRecordBytes, rows from the top. outWidth x outHeight is the oriented size the sampling
// steps are taken over. The work is proportional to the tile, not to the picture.
std::vector<std::uint8_t> SampleTile(const PreviewGrid& grid, int outWidth, int outHeight,
                                     TileSize tile, const TileOptions& options);

// The screen tile from the colour-managed pixels of the records (blue, green, red, unused) with
// each record's coverage as the fourth byte. Empty when the two buffers do not match the size.
ui::PixelBuffer TileFromScreenPixels(std::vector<std::uint8_t> screenBgra,
                                     const std::vector<std::uint8_t>& records, TileSize tile);

// Copies the tile onto the page with its top-left pixel at (left, top), counted from 1. Black
// mode copies pixels darker than near-white (blue + green + red below 760), so white picture
// areas let the sheet show; white mode copies fully covered pixels. Parts off the page are cut.
void CompositeTile(const ui::PixelBuffer& tile, ui::PixelBuffer& page, int left, int top,
                   bool blackMode);

}  // namespace vm::colour
