/*
 * Turns a stored ink image into an ink grid and a preview grid, and posterises the preview in
 * place. BuildGrids checks the size and data length, sizes both grids, then folds each row through
 * the black table that BlackFold builds once, reversing the columns when the orientation requires
 * it. Any failure empties both grids and reports a message. Both passes report progress as the
 * number of rows done.
 */
#include "colour/preview_grids.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/rounding.h"

namespace vm::colour {

namespace {

// Entry [black x 256 + value] is 255 x min(1, (1 - k) v + k), where k and v are fractions of 255.
// Black 0 keeps the value, black 255 gives 255 for any value, and black 128 with value 0 gives
// 128.
BlackFoldTable MakeBlackFoldTable() {
  BlackFoldTable table{};
  for (int black = 0; black < 256; ++black) {
    const long double k = static_cast<long double>(black) / 255.0L;
    for (int value = 0; value < 256; ++value) {
      const long double v = static_cast<long double>(value) / 255.0L;
      const long double folded = std::min(1.0L, (1.0L - k) * v + k);
      table[static_cast<std::size_t>(black) * 256 + static_cast<std::size_t>(value)] =
          static_cast<std::uint8_t>(platform::RoundToInt(255.0L * folded));
    }
  }
  return table;
}

// One stored row into one grid row of both grids; `reversed` fills the columns from the right.
template <bool reversed>
void FoldRow(const std::uint8_t* source, int width, const BlackFoldTable& fold,
             std::uint8_t* inkRow, std::uint8_t* previewRow) {
  for (int x = 0; x < width; ++x, source += kInkPixelBytes) {
    const int column = reversed ? width - 1 - x : x;
    std::uint8_t* ink = inkRow + static_cast<std::size_t>(column) * kInkPixelBytes;
    std::uint8_t* preview = previewRow + static_cast<std::size_t>(column) * kPreviewPixelBytes;
    // The pixel's black selects a 256-byte row of the table, and each ink is looked up in it. The
    // ink grid keeps black and alpha unchanged; the preview gets only the folded inks and the
    // alpha.
    const std::uint8_t* byBlack = fold.data() + static_cast<std::size_t>(source[kBlack]) * 256;
    const std::uint8_t c = byBlack[source[kCyan]];
    const std::uint8_t m = byBlack[source[kMagenta]];
    const std::uint8_t y = byBlack[source[kYellow]];
    ink[kCyan] = c;
    ink[kMagenta] = m;
    ink[kYellow] = y;
    ink[kBlack] = source[kBlack];
    ink[kInkAlpha] = source[kInkAlpha];
    preview[kCyan] = c;
    preview[kMagenta] = m;
    preview[kYellow] = y;
    preview[kPreviewAlpha] = source[kInkAlpha];
  }
}

void Empty(InkGrid& ink, PreviewGrid& preview) {
  ink.width = ink.height = 0;
  ink.pixels.clear();
  preview.width = preview.height = 0;
  preview.pixels.clear();
}

// Sizes `pixels` to `bytes`, keeping its allocation when it is large enough. A larger grid frees
// the old one first, so the two never take memory at the same time.
void Resize(std::vector<std::uint8_t>& pixels, std::size_t bytes) {
  if (bytes > pixels.capacity()) std::vector<std::uint8_t>().swap(pixels);
  pixels.resize(bytes);
}

}  // namespace

OrientedSize OrientedSizeOf(int gridWidth, int gridHeight, bool rotate) {
  return rotate ? OrientedSize{gridHeight, gridWidth} : OrientedSize{gridWidth, gridHeight};
}

// Two ink-sized buffers and one preview-sized buffer per pixel, counted in 64 bits so large sides
// cannot overflow; a non-positive side gives 0.
std::uint64_t PictureWithGridsBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  return pixels * (2 * kInkPixelBytes + kPreviewPixelBytes);
}

const BlackFoldTable& BlackFold() {
  static const BlackFoldTable table = MakeBlackFoldTable();
  return table;
}

bool BuildGrids(std::span<const std::uint8_t> inkImage, int width, int height,
                const GridOrientation& orientation, InkGrid& ink, PreviewGrid& preview,
                const RowProgress& progress, std::string* error) {
  // Emptying on every failure means no grid is left with a stale size next to a buffer that does
  // not match it.
  const auto fail = [&](const char* message) {
    Empty(ink, preview);
    if (error) *error = message;
    return false;
  };
  if (width < 0 || height < 0) return fail("The picture has a negative size.");
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (pixels > std::numeric_limits<std::size_t>::max() / kInkPixelBytes)
    return fail("The picture is too large.");
  if (inkImage.size() < pixels * kInkPixelBytes)
    return fail("The picture's ink data is shorter than its size.");

  // Both allocation errors become a message instead of an exception, and the dimensions are
  // written only after both grids are sized.
  try {
    Resize(ink.pixels, pixels * kInkPixelBytes);
    Resize(preview.pixels, pixels * kPreviewPixelBytes);
  } catch (const std::bad_alloc&) {
    return fail("There is not enough memory for the picture's grids.");
  } catch (const std::length_error&) {
    return fail("There is not enough memory for the picture's grids.");
  }
  ink.width = preview.width = width;
  ink.height = preview.height = height;

  // Mirror and flip cancel each other, and a quarter turn reverses the columns once more: mirror
  // alone reverses, mirror with rotate does not, and all three together do. Rows keep their order.
  const bool effectiveMirror = orientation.mirror != orientation.flip;
  const bool reversed = effectiveMirror != orientation.rotate;
  const BlackFoldTable& fold = BlackFold();
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* source = inkImage.data() + PixelOffset(width, 0, row, kInkPixelBytes);
    std::uint8_t* inkRow = ink.pixels.data() + PixelOffset(width, 0, row, kInkPixelBytes);
    std::uint8_t* previewRow =
        preview.pixels.data() + PixelOffset(width, 0, row, kPreviewPixelBytes);
    if (reversed)
      FoldRow<true>(source, width, fold, inkRow, previewRow);
    else
      FoldRow<false>(source, width, fold, inkRow, previewRow);
    if (progress) progress(row + 1);
  }
  return true;
}

void PosterisePreview(PreviewGrid& preview, bool blackMode, const PosteriseOptions& options,
                      const RowProgress& progress) {
  if (preview.width <= 0 || preview.height <= 0) return;
  // The offset of the row just past the last row is the byte count the loop needs; a shorter
  // buffer leaves the grid untouched.
  const std::size_t needed =
      PixelOffset(preview.width, 0, preview.height, kPreviewPixelBytes);
  if (preview.pixels.size() < needed) return;
  for (int row = 0; row < preview.height; ++row) {
    std::uint8_t* pixel =
        preview.pixels.data() + PixelOffset(preview.width, 0, row, kPreviewPixelBytes);
    for (int x = 0; x < preview.width; ++x, pixel += kPreviewPixelBytes) {
      // In black mode the preview alpha byte is passed as k, so a pixel whose inks all drop below
      // the crop has its alpha set to 254.
      if (blackMode)
        PosteriseBlackMode(pixel[kCyan], pixel[kMagenta], pixel[kYellow], pixel[kPreviewAlpha],
                           options);
      else
        PosteriseWhiteMode(pixel[kCyan], pixel[kMagenta], pixel[kYellow], options);
    }
    if (progress) progress(row + 1);
  }
}

}  // namespace vm::colour
