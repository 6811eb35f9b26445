// The sheet as the preview draws it: the page cut from the background, the dotted edge of the
// printable area, the copies composited on it, the peel markers of the transfer sheets, and grey
// around the page. Plain pixel work on buffers the caller owns; the marker pictures themselves are
// drawn by the caller.
#pragma once

#include "layout/media_types.h"
#include "layout/page_layout.h"
#include "platform/pixel_buffer.h"

namespace vm::layout {

// The background's top left pageWidth x pageHeight rectangle as the page picture; white where
// the background runs out to the right or below.
ui::PixelBuffer PageFromBackground(const ui::PixelBuffer& background, int pageWidth,
                                   int pageHeight);

// Every other pixel along the edge of the printable area, so the sheet shows where the printer
// cannot reach; copies are drawn over it.
void DrawPrintableEdge(ui::PixelBuffer& page, const CopyLayout& copies);

// Every copy of `tile` where the layout puts it; black mode composites over white.
void DrawCopies(ui::PixelBuffer& page, const ui::PixelBuffer& tile, const CopyLayout& copies,
                bool blackMode);

// Which peel marker shows, and in which pair of corners: top left with bottom right, or top
// right with bottom left. No picture for other media or with both peel buttons off.
struct PeelMarkers {
  const char* picture = nullptr;  // artwork name
  bool leftTop = false;
};
PeelMarkers PeelMarkersFor(PeelingMedia media, bool peelRightOn, bool peelLeftOn);

// Where the two peel markers go, page pixels: the upright one at the bottom, the one turned half
// round at the top, each in a corner of the printable area.
struct PeelMarkerPlaces {
  int width = 0, height = 0;  // an inch square on the sheet
  int uprightX = 0, uprightY = 0;
  int turnedX = 0, turnedY = 0;
};
PeelMarkerPlaces PlacePeelMarkers(const CopyLayout& copies, const ui::PixelBuffer& page,
                                  int paperWidth, int paperHeight, bool leftTop);

// The preview control's picture: the page at the top left, grey to its right and below it.
ui::PixelBuffer PreviewOfPage(const ui::PixelBuffer& page, int previewWidth, int previewHeight);

}  // namespace vm::layout
