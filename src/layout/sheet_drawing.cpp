/*
 * Draws the print preview in BGRA pixel buffers. The page is cut from a background, the printable
 * area is outlined with dots, copies are composited at the CopyLayout positions, peel markers are
 * chosen and placed, and the page is set into the top-left of the preview with grey filling the
 * rest. The functions share CopyLayout's preview-pixel coordinates measured from the page's
 * corner.
 */
#include "layout/sheet_drawing.h"

#include <algorithm>
#include <cstddef>

#include "colour/preview_tile.h"
#include "platform/rounding.h"

namespace vm::layout {

namespace {

constexpr ui::Rgb kPreviewGrey{128, 128, 128};    // around the sheet
constexpr ui::Rgb kPrintableEdge{160, 160, 160};  // dots along the printable area
constexpr int kMarkerPoints = 72;                 // the peel markers are an inch square

}  // namespace

ui::PixelBuffer PageFromBackground(const ui::PixelBuffer& background, int pageWidth,
                                   int pageHeight) {
  // Cut row by row: the sheet is narrower than the preview on papers not of A proportion, and
  // taking its bytes in one run would shear the checkerboard into diagonal stripes.
  ui::PixelBuffer page = ui::MakePixelBuffer(pageWidth, pageHeight, {255, 255, 255});
  // A page buffer with no bytes gets nothing copied into it.
  if (page.bgra.empty()) return page;
  // Only the overlap of page and background is copied; anything beyond it stays white.
  const int width = std::max(0, std::min(pageWidth, background.width));
  const int height = std::max(0, std::min(pageHeight, background.height));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * ui::kBytesPerPixel;
  for (int row = 0; row < height; ++row) {
    // The source steps by the background's row width and the destination by the page's, which is
    // what keeps the rows aligned.
    const std::size_t from = static_cast<std::size_t>(row) *
                             static_cast<std::size_t>(background.width) * ui::kBytesPerPixel;
    const std::size_t to =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(pageWidth) * ui::kBytesPerPixel;
    std::copy_n(background.bgra.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                page.bgra.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return page;
}

void DrawPrintableEdge(ui::PixelBuffer& page, const CopyLayout& copies) {
  const int x0 = copies.marginLeft, y0 = copies.marginTop;
  // The edges are the last pixels inside the area; an area one pixel wide or less draws nothing.
  const int x1 = x0 + copies.printableWidth - 1, y1 = y0 + copies.printableHeight - 1;
  if (x1 <= x0 || y1 <= y0) return;
  // Every second pixel along the top and bottom rows, then down the left and right columns, gives
  // the dotted line.
  for (int x = x0; x <= x1; x += 2) {
    ui::FillRect(page, x, y0, 1, 1, kPrintableEdge);
    ui::FillRect(page, x, y1, 1, 1, kPrintableEdge);
  }
  for (int y = y0; y <= y1; y += 2) {
    ui::FillRect(page, x0, y, 1, 1, kPrintableEdge);
    ui::FillRect(page, x1, y, 1, 1, kPrintableEdge);
  }
}

void DrawCopies(ui::PixelBuffer& page, const ui::PixelBuffer& tile, const CopyLayout& copies,
                bool blackMode) {
  if (tile.bgra.empty()) return;
  for (int j = 0; j < copies.down; ++j) {
    for (int i = 0; i < copies.across; ++i) {
      // Each copy is offset from the first by whole tiles plus spacingX or spacingY.
      const int left = copies.left + i * (tile.width + copies.spacingX);
      const int top = copies.top + j * (tile.height + copies.spacingY);
      // The tile's corner goes to the first pixel inside the margins; the compositing counts
      // columns and rows from 1.
      colour::CompositeTile(tile, page, left + 1, top + 1, blackMode);
    }
  }
}

PeelMarkers PeelMarkersFor(PeelingMedia media, bool peelRightOn, bool peelLeftOn) {
  // No markers are drawn unless the media peels and at least one peel option is on.
  if (media == PeelingMedia::None || (!peelRightOn && !peelLeftOn)) return {};
  // The sheet that peels from a corner and the plain one peel the opposite way round.
  const bool sheetCorner = (media == PeelingMedia::TransferFiSheet) == peelRightOn;
  return sheetCorner ? PeelMarkers{"#141", true} : PeelMarkers{"#140", false};
}

PeelMarkerPlaces PlacePeelMarkers(const CopyLayout& copies, const ui::PixelBuffer& page,
                                  int paperWidth, int paperHeight, bool leftTop) {
  PeelMarkerPlaces places;
  if (paperWidth <= 0 || paperHeight <= 0) return places;
  // The one-inch marker scales by page pixels over paper points. For example, 72 x 211 / 595 =
  // 25.5 rounds to 26 pixels.
  places.width = platform::RoundToInt(static_cast<double>(kMarkerPoints) * page.width / paperWidth);
  places.height =
      platform::RoundToInt(static_cast<double>(kMarkerPoints) * page.height / paperHeight);
  const int left = copies.marginLeft;
  // The turned marker sits on the top edge of the printable area and the upright one on the bottom
  // edge; leftTop picks which side each goes to.
  const int right = copies.marginLeft + copies.printableWidth - places.width;
  const int top = copies.marginTop;
  const int bottom = copies.marginTop + copies.printableHeight - 1 - places.height;
  places.turnedX = leftTop ? left : right;
  places.turnedY = top;
  places.uprightX = leftTop ? right : left;
  places.uprightY = bottom;
  return places;
}

ui::PixelBuffer PreviewOfPage(const ui::PixelBuffer& page, int previewWidth, int previewHeight) {
  ui::PixelBuffer preview;
  preview.width = previewWidth;
  preview.height = previewHeight;
  // Page rows are copied at the preview's stride. The page must fit inside the preview, as
  // PreviewPageFor sizes it.
  preview.bgra.resize(static_cast<std::size_t>(previewWidth) *
                      static_cast<std::size_t>(previewHeight) * ui::kBytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(page.width) * ui::kBytesPerPixel;
  for (int row = 0; row < page.height; ++row) {
    std::copy_n(page.bgra.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                preview.bgra.begin() +
                    static_cast<std::ptrdiff_t>(row) * previewWidth * ui::kBytesPerPixel);
  }
  // Grey fills the strip to the right of the page, then the full-width strip below it.
  ui::FillRect(preview, page.width, 0, previewWidth - page.width, page.height, kPreviewGrey);
  ui::FillRect(preview, 0, page.height, previewWidth, previewHeight - page.height, kPreviewGrey);
  return preview;
}

}  // namespace vm::layout
