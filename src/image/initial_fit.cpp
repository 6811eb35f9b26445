/*
 * Picks rotation and scale for a new picture against the printable area rounded to whole points; a
 * tall picture is only ever scaled.
 */
#include "image/initial_fit.h"

#include <algorithm>

#include "platform/rounding.h"

namespace vm::image {

InitialFitResult InitialFit(double printWidth, double printHeight, double printableWidth,
                            double printableHeight) {
  const double W = platform::RoundToInt(printableWidth);  // whole points
  const double H = platform::RoundToInt(printableHeight);
  const bool tall = printHeight / printWidth >= kTurnRatioLimit;
  if (printWidth <= W) {
    if (H <= printHeight) return {false, H / printHeight};
    return {};
  }
  if (printHeight <= W && printWidth <= H) return {true, 1.0};
  if (printHeight <= H) {
    if (tall) return {false, W / printWidth};
    // For example, a 1000 by 500 picture on a 595 by 842 area is turned and scaled by 842/1000 =
    // 0.842.
    return {true, H / printWidth};
  }
  if (tall) {
    return {false, std::min(printableWidth / printWidth, printableHeight / printHeight)};
  }
  return {true, H / printWidth};
}

}  // namespace vm::image
