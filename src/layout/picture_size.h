// The printed size of one copy as "Fit to Page", a smaller sheet and the zoom spinner change it.
#pragma once

#include <optional>

namespace vm::layout {

// One copy across and down the sheet, points.
struct CopySize {
  double across = 0, down = 0;
};

// "Fit to Page" without the copies: the size that fills the printable area in proportion, or the
// natural size (as it lies on the sheet) when the picture already filled it and that fits.
CopySize FitToPrintableArea(CopySize size, CopySize natural, double printableWidth,
                            double printableHeight);

// Whether one side of a copy, `size` points, sticks out of `printable` points by more than the
// hair that FitToPrintableArea counts as already filling it: fitting a copy within that hair
// would take it back to its natural size instead.
bool SticksOut(double size, double printable);

// The zoom spinner's step in points after this many quick clicks in a row: 1 for a single click,
// then faster the longer the run.
int ZoomStepPoints(int quickClicks);

struct ZoomedSize {
  CopySize size;
  double factor = 1;  // new width over the old one, whole points
};

// One click of the zoom spinner, up (`up`) or down by `points` on the width in whole points; the
// height follows. Nothing when the step would leave the printable height or shrink a side to the
// smallest zoomed size.
std::optional<ZoomedSize> ZoomStep(CopySize size, bool up, int points, double printableWidth,
                                   double printableHeight);

}  // namespace vm::layout
