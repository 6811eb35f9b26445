#include "job/copy_replication.h"

#include <cmath>
#include <cstring>

#include "platform/rounding.h"

namespace vm::job {

namespace {

using platform::RoundToInt;

// Whole pixels of a gap at the copy's horizontal density, the fraction dropped. Both directions
// use the horizontal density: the copies keep the picture's own pixel aspect.
// Nothing for a gap beyond any image (a vanishing copy width).
std::optional<long long> GapPixels(int width, int gapPoints, double copyWidth) {
  const double pixels = std::trunc(width * static_cast<double>(gapPoints) / copyWidth);
  if (!(std::fabs(pixels) < static_cast<double>(kLargestComposedBytes))) return std::nullopt;
  return static_cast<long long>(pixels);
}

double PrintedExtent(double copyExtent, int count, int gap) {
  return copyExtent * count + static_cast<double>(gap) * (count - 1);
}

}  // namespace

std::optional<ComposedImage> PlanComposedImage(int width, int height,
                                               const CopyArrangement& copies) {
  if (width <= 0 || height <= 0 || copies.across < 1 || copies.down < 1 ||
      !(copies.copyWidth > 0) || !(copies.copyHeight > 0)) {
    return std::nullopt;
  }
  const int across = copies.across, down = copies.down;
  int gapX = copies.gapX, gapY = copies.gapY;
  double scaleX = PrintedExtent(copies.copyWidth, across, gapX);
  double scaleY = PrintedExtent(copies.copyHeight, down, gapY);
  // Several copies that would run past the printable area move closer together. The vertical
  // rule takes one point more off, as the printer's edge needs.
  if (scaleX > copies.printableWidth && across >= 2) {
    gapX = RoundToInt(gapX + (copies.printableWidth - scaleX) / (across - 1) - 1);
    scaleX = PrintedExtent(copies.copyWidth, across, gapX);
  }
  if (scaleY > copies.printableHeight && down >= 2) {
    gapY = RoundToInt(gapY + (copies.printableHeight - scaleY - 1) / (down - 1) - 1);
    scaleY = PrintedExtent(copies.copyHeight, down, gapY);
  }
  const std::optional<long long> gapXPixels = GapPixels(width, gapX, copies.copyWidth);
  const std::optional<long long> gapYPixels = GapPixels(width, gapY, copies.copyWidth);
  if (!gapXPixels || !gapYPixels) return std::nullopt;
  const long long sx = *gapXPixels, sy = *gapYPixels;
  // A gap so negative that a copy would start at or before its left neighbour cannot be
  // composed: the copies would be written outside the image.
  if ((across > 1 && sx + width < 1) || (down > 1 && sy + height < 1)) return std::nullopt;
  // Whole numbers throughout: 99 copies of an int-sized picture with its gaps stay far inside
  // long long.
  const long long cols = static_cast<long long>(width) * across + 2 + sx * (across - 1);
  const long long rows = static_cast<long long>(height) * down + 2 + sy * (down - 1);
  if (cols <= 0 || rows <= 0) return std::nullopt;
  // cols x rows x 5 <= limit exactly when cols <= floor(floor(limit / 5) / rows), with no
  // product that could overflow.
  if (cols > kLargestComposedBytes / kRunsPerRow / rows) return std::nullopt;
  ComposedImage image;
  image.cols = static_cast<int>(cols);
  image.rows = static_cast<int>(rows);
  image.gapXPixels = static_cast<int>(sx);
  image.gapYPixels = static_cast<int>(sy);
  image.scaleX = static_cast<float>(scaleX);
  image.scaleY = static_cast<float>(scaleY);
  image.gapX = gapX;
  image.gapY = gapY;
  return image;
}

std::vector<std::uint8_t> ComposeCopies(const std::uint8_t* planes, int width, int height,
                                        const CopyArrangement& copies,
                                        const ComposedImage& image, const PercentDone& progress) {
  const std::size_t cols = static_cast<std::size_t>(image.cols);
  const std::size_t runBytes = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> composed(cols * static_cast<std::size_t>(image.rows) * kRunsPerRow,
                                     0);
  // Copies across sit (width + gap) apart; a composed row holds five runs of cols bytes.
  const std::ptrdiff_t copyStep = static_cast<std::ptrdiff_t>(width) + image.gapXPixels;
  const std::ptrdiff_t gapRows =
      static_cast<std::ptrdiff_t>(image.gapYPixels) * kRunsPerRow * image.cols;
  std::ptrdiff_t pos = 0;
  for (int copyRow = 1; copyRow <= copies.down; ++copyRow) {
    const int percent = platform::RoundQuotient(copyRow * 100, copies.down);
    const std::uint8_t* source = planes;
    for (int row = 0; row < height; ++row) {
      for (int run = 0; run < kRunsPerRow; ++run) {
        for (int across = 0; across < copies.across; ++across) {
          std::memcpy(composed.data() + pos + across * copyStep, source, runBytes);
        }
        source += runBytes;
        pos += static_cast<std::ptrdiff_t>(cols);
      }
      if (progress) progress(percent);
    }
    pos += gapRows;
  }
  return composed;
}

}  // namespace vm::job
