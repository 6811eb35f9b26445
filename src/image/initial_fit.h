// The first fit of a new picture to the printable area: turned when that lets it fit, scaled
// when it is still too large.
#pragma once

namespace vm::image {

// Pictures at least this much taller than wide are scaled rather than turned.
inline constexpr double kTurnRatioLimit = 1.41;

struct InitialFitResult {
  bool rotate = false;  // tick "Rotate"
  double scale = 1.0;   // multiply the print size by this (1 leaves it alone)
};

// printWidth/printHeight: the picture's natural print size; printableWidth/Height: the printable
// area of the page, unrounded. All in points.
InitialFitResult InitialFit(double printWidth, double printHeight, double printableWidth,
                            double printableHeight);

}  // namespace vm::image
