/*
 * Sizes one printed copy. "Fit to Page" scales the copy to the printable area in proportion, or
 * restores the natural size when it already fills the area. The zoom spinner takes a step size
 * from how many quick clicks came in a row and moves the whole-point width by it, with the height
 * following.
 */
#include "layout/picture_size.h"

#include <algorithm>

#include "platform/rounding.h"

namespace vm::layout {

namespace {

constexpr double kSmallestZoomedSide = 14;  // points; the zoom spinner stops above this
constexpr double kFitTolerance = 0.99999;   // a fit this close to 1 means it already filled

// The zoom step after this many quick clicks in a row: 2 for 1 and 2, 4 for 3 to 7, ...
struct ZoomStepRow {
  int upToClicks;
  int step;  // points
};
constexpr ZoomStepRow kZoomSteps[] = {{2, 2}, {7, 4}, {11, 8}, {14, 16}, {16, 32}};
constexpr int kFastestZoomStep = 64;

}  // namespace

CopySize FitToPrintableArea(CopySize size, CopySize natural, double printableWidth,
                            double printableHeight) {
  double scale = printableWidth / size.across;
  // Scale by width, and switch to height when that makes the copy reach the height. For example,
  // 300x400 in 500x600: 1.667 would give 667, so the scale is 1.5 and the copy becomes 450x600.
  if (size.down * scale >= printableHeight) scale = printableHeight / size.down;
  // A scale in (0.99999, 1] means the copy already fills the area; the natural size is kept only
  // if it fits strictly inside both sides.
  if (scale > kFitTolerance && scale <= 1.0 && natural.across < printableWidth &&
      natural.down < printableHeight) {
    return natural;
  }
  return {size.across * scale, size.down * scale};
}

bool SticksOut(double size, double printable) { return printable < size * kFitTolerance; }

int ZoomStepPoints(int quickClicks) {
  if (quickClicks <= 1) return 1;
  // For example, 2 clicks give 2, 5 give 4, 10 give 8, 13 give 16, 16 give 32, and 17 or more give
  // 64.
  for (const ZoomStepRow& row : kZoomSteps) {
    if (quickClicks <= row.upToClicks) return row.step;
  }
  return kFastestZoomStep;
}

std::optional<ZoomedSize> ZoomStep(CopySize size, bool up, int points, double printableWidth,
                                   double printableHeight) {
  const double x = platform::RoundToInt(size.across);
  const double y = platform::RoundToInt(size.down);
  // The width is rounded first, and a zero width would make the proportion below divide by zero.
  if (x <= 0) return std::nullopt;
  double newX = 0, newY = 0;
  if (up) {
    // For example, 100x150 stepped up by 4 gives 104x156. Widths are capped at the printable
    // width, and the step is refused once the height reaches the printable height.
    newX = platform::RoundToInt(std::min(x + points, printableWidth));
    newY = platform::RoundToInt(newX * y / x);
    if (newY >= printableHeight) return std::nullopt;
  } else {
    // Shrinking stops at 14 points of width, and the step is refused when the height would be 14
    // or less.
    newX = std::max(x - points, kSmallestZoomedSide);
    newY = platform::RoundToInt(newX * y / x);
    if (newY <= kSmallestZoomedSide) return std::nullopt;
  }
  return ZoomedSize{{newX, newY}, newX / x};
}

}  // namespace vm::layout
