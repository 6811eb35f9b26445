// The print conversion: the ink grid becomes the four toner planes under the colour options.
#pragma once

#include <cstdint>
#include <vector>

#include "colour/colour_settings.h"
#include "colour/ink_grid.h"

namespace vm::colour {

// Everything a conversion reads, gathered once before the first pixel.
struct PlaneOptions {
  bool blackMode = false;
  PosteriseSettings posterise;
  bool richBlack = false;
  bool thresholdOn = false;
  bool printWhite = false;
  bool printCmy = false;
  bool rotate = false;             // read the grid transposed: a quarter turn
  double whiteDensityPercent = 0;  // D, the "White only Density" value
  double addWhitePercent = 0;      // the "Add White Threshold" value; T = round(6 x it)
  int brightness = 0;              // B, -15 .. +15 on the slider
  int threads = 0;                 // threads sharing the rows; 0 for one per core
};

// Per output row five runs of `width` bytes: cyan, magenta, yellow, the fourth toner (black or
// white by the mode) and a run of zeros.
struct PlaneImage {
  int width = 0, height = 0;  // pixels
  std::vector<std::uint8_t> bytes;  // height x 5 x width
};

inline constexpr int kPlaneRuns = 5;

// The white toner under an opaque white-mode pixel whose inks add up to `inkSum` after the tone
// adjustment and posterisation.
std::uint8_t WhiteForInkSum(const PlaneOptions& options, int inkSum);

// Converts the grid. In white mode the alpha of each visited pixel is made binary in the grid
// (255 above 180, else 0), as later conversions and the print job expect.
PlaneImage ConvertToPlanes(InkGrid& grid, const PlaneOptions& options,
                           const RowProgress& progress = {});

// The planes' size for the grid under the options, pixels; 0 x 0 for an unusable grid.
struct PlaneSize {
  int width = 0, height = 0;
};
PlaneSize PlaneSizeOf(const InkGrid& grid, const PlaneOptions& options);

// The same conversion for output rows [firstRow, firstRow + rowCount) only, into `rows`: rowCount
// rows laid out as in PlaneImage, all zero on entry. A band at a time, the planes can go to a
// file without the whole image in memory; the bytes are those ConvertToPlanes gives. Progress
// counts the band's rows.
void ConvertPlaneRows(InkGrid& grid, const PlaneOptions& options, int firstRow, int rowCount,
                      std::uint8_t* rows, const RowProgress& progress = {});

}  // namespace vm::colour
