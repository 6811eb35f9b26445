// Where the copies of the picture go on the sheet: how many fit across and down the printable
// area, how far apart they sit and where the first one starts. The arithmetic runs in preview
// pixels, as the sheet is drawn, and the result is published in points for the print job.
#pragma once

#include "layout/margins.h"

namespace vm::layout {

// Between neighbouring copies: 5 mm, 2.835 x 5 = 14.175 points, kept in thousandths of a point so
// a gap that comes to exactly half a pixel or half a point rounds to even.
inline constexpr long long kCopyGapThousandths = 14175;

// Where a single copy sits; with several copies the choice does not apply.
enum class Placement { Packed = 0, Centre = 1, TopLeft = 2, TopCentre = 4, TopRight = 8 };

struct PreviewPage {
  int width = 0, height = 0;  // preview pixels
};

// The sheet drawn as large as it fits the preview, in the paper's proportions, at the top left.
PreviewPage PreviewPageFor(int previewWidth, int previewHeight, int paperWidth, int paperHeight);

struct CopyLayoutInput {
  PreviewPage page;
  int paperWidth = 0, paperHeight = 0;  // points
  Margins margins;                      // whole points
  int tileWidth = 0, tileHeight = 0;    // one copy, preview pixels
  bool autoTile = false;
  int typedAcross = 1, typedDown = 1;   // the copies boxes, used without automatic tiling
  Placement checked = Placement::Centre;  // the placement button that is on
};

struct CopyLayout {
  int across = 1, down = 1;
  int gap = 0;                          // preview pixels
  int printableWidth = 0, printableHeight = 0;  // preview pixels
  int marginLeft = 0, marginTop = 0;    // preview pixels
  bool placementEnabled = true;         // only a single copy can be placed
  Placement placement = Placement::Centre;
  int left = 0, top = 0;                // first copy, preview pixels from the page's corner
  int spacingX = 0, spacingY = 0;       // added between neighbouring copies, preview pixels

  // For the print job, points from the sheet's top-left corner.
  int leftPoints = 0, topPoints = 0;
  int spacingXPoints = 0, spacingYPoints = 0;
};

// The whole layout; nothing divides by zero and at least one copy is placed each way.
CopyLayout LayOutCopies(const CopyLayoutInput& input);

// How many copies of `size` points fit into `printable` points with the gap between them, as the
// copies boxes limit a typed or stepped count: at least 1.
int CopiesThatFit(double printable, double size);
// Whether `count` copies of `size` points with their gaps run past `printable` points.
bool CopiesOverrun(int count, double printable, double size);

}  // namespace vm::layout
