/*
 * Lays out copies of the picture on the preview sheet. PreviewPageFor sizes the sheet in preview
 * pixels, and LayOutCopies takes that page as its input. LayOutCopies turns the margins into
 * pixels, picks the counts across and down, shares the leftover space according to the placement,
 * and converts the first copy's corner and spacing back into points. CopiesThatFit and
 * CopiesOverrun count in points instead, using the same gap constant.
 */
#include "layout/page_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace vm::layout {

namespace {

using platform::RoundQuotient;
using platform::RoundToInt;

// Copies along one side when the program chooses: as many as fit with a gap between them.
int AutomaticCount(int printable, int tile, int gap) {
  // With no tile or no room there is nothing to divide by, so one copy is the answer.
  if (tile <= 0 || printable <= 0) return 1;
  // Start from the count that fits with no gaps, then drop one copy at a time while the copies and
  // gaps reach or pass the edge. For example, printable 100, tile 30 and gap 5 give 3, and 90 + 10
  // = 100 >= 100, so the count drops to 2 (65).
  int count = printable / tile;
  while (count > 1 && count * tile + (count - 1) * gap >= printable) --count;
  // A tile larger than the area gives 0 from the division; at least one copy is still placed.
  return std::max(count, 1);
}

}  // namespace

PreviewPage PreviewPageFor(int previewWidth, int previewHeight, int paperWidth, int paperHeight) {
  if (previewWidth <= 0 || previewHeight <= 0 || paperWidth <= 0 || paperHeight <= 0) return {};
  // Fit to the preview width first, and fall back to the height when too tall. For example, a
  // 400x300 preview and 595x842 paper give a height of 566 > 300, so the page becomes 211x300. The
  // long long products keep large sizes from overflowing int.
  PreviewPage page{previewWidth,
                   static_cast<int>(static_cast<long long>(previewWidth) * paperHeight / paperWidth)};
  if (page.height > previewHeight) {
    page = {static_cast<int>(static_cast<long long>(previewHeight) * paperWidth / paperHeight),
            previewHeight};
  }
  return page;
}

CopyLayout LayOutCopies(const CopyLayoutInput& in) {
  CopyLayout out;
  const int pageW = in.page.width, pageH = in.page.height;
  if (pageW <= 0 || pageH <= 0 || in.paperWidth <= 0 || in.paperHeight <= 0) return out;
  // Points to pixels with one division, so an exact half stays one.
  const auto across = [&](double points) { return RoundToInt(points * pageW / in.paperWidth); };
  const auto down = [&](double points) { return RoundToInt(points * pageH / in.paperHeight); };

  // For example, pageW 211 and paperWidth 595 give 14175 x 211 / 595000 = 5.03, which rounds to a
  // gap of 5 pixels.
  out.gap = static_cast<int>(RoundQuotient(kCopyGapThousandths * pageW, 1000LL * in.paperWidth));
  int left = across(in.margins.left);
  const int right = across(in.margins.right);
  int top = down(in.margins.top);
  const int bottom = down(in.margins.bottom);
  out.marginLeft = left;
  out.marginTop = top;
  out.printableWidth = pageW - left - right;
  out.printableHeight = pageH - top - bottom;

  if (in.autoTile) {
    out.across = AutomaticCount(out.printableWidth, in.tileWidth, out.gap);
    out.down = AutomaticCount(out.printableHeight, in.tileHeight, out.gap);
  } else {
    // Typed counts below 1 are raised to 1, so the strip divisors below are never zero.
    out.across = std::max(in.typedAcross, 1);
    out.down = std::max(in.typedDown, 1);
  }
  const int g = out.gap;
  // What is left over beside and below the copies; negative when they overrun.
  const int leftoverX = out.printableWidth - out.across * in.tileWidth - (out.across - 1) * g;
  const int leftoverY = out.printableHeight - out.down * in.tileHeight - (out.down - 1) * g;

  // Across + down > 2 means more than one copy, so the placement buttons are ignored: automatic
  // tiling centres the copies and typed counts pack them at the margin corner.
  if (out.across + out.down > 2) {
    out.placementEnabled = false;
    out.placement = in.autoTile ? Placement::Centre : Placement::Packed;
  } else {
    out.placementEnabled = true;
    out.placement = in.checked;
  }
  // Leftover shared into equal strips: before, between and after the copies.
  const int stripX = leftoverX / (out.across + 1);
  // The divisions truncate toward zero and go negative when the copies overrun. For example,
  // leftoverX 50 and across 2 give strips of 16, so left moves by 16 and spacingX becomes 21 when
  // the gap is 5.
  const int stripY = leftoverY / (out.down + 1);
  switch (out.placement) {
    case Placement::Centre:
      // spacingX includes the gap, because DrawCopies steps by tile width plus spacingX alone;
      // with one copy it stays 0.
      if (out.across > 1) out.spacingX = stripX + g;
      left += stripX;
      if (out.down > 1) out.spacingY = stripY + g;
      top += stripY;
      break;
    case Placement::TopCentre:
      left += stripX;
      break;
    case Placement::TopRight:
      // With one copy across, each strip is half the leftover, so two strips put the copy against
      // the right margin, less any odd pixel.
      left += stripX * 2;
      break;
    case Placement::TopLeft:
    case Placement::Packed:
      break;
  }
  out.left = left;
  out.top = top;
  // The same page-to-paper ratio is applied in reverse and rounded, so the print job gets whole
  // points from the sheet's corner.
  out.leftPoints = RoundToInt(static_cast<double>(in.paperWidth) * left / pageW);
  out.topPoints = RoundToInt(static_cast<double>(in.paperHeight) * top / pageH);
  out.spacingXPoints = RoundToInt(static_cast<double>(in.paperWidth) * out.spacingX / pageW);
  out.spacingYPoints = RoundToInt(static_cast<double>(in.paperHeight) * out.spacingY / pageH);
  return out;
}

bool CopiesOverrun(int count, double printable, double size) {
  // count x (size + gap) - gap, with the gaps' 14.175 points added as one exact decimal.
  const double gaps = static_cast<double>((count - 1LL) * kCopyGapThousandths) / 1000.0;
  return RoundToInt(count * size + gaps) > printable;
}

int CopiesThatFit(double printable, double size) {
  // The negated comparisons also reject NaN, and an infinite quotient (a tiny size) is rejected as
  // well; each of these gives 1.
  if (!(size > 0) || !(printable > 0) || !std::isfinite(printable / size)) return 1;
  // The quotient is capped at a million before the int cast, and at most one copy is taken back
  // for the gaps. For example, 595 / 190 gives 3, and 570 + 28.35 rounds to 598 > 595, so the
  // result is 2.
  int count = static_cast<int>(std::min(printable / size, 1e6));
  if (CopiesOverrun(count, printable, size)) --count;
  return std::max(count, 1);
}

}  // namespace vm::layout
