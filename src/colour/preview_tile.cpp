#include "colour/preview_tile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "colour/byte_values.h"
#include "colour/tone.h"
#include "platform/rounding.h"

namespace vm::colour {

namespace {

// Below this many samples per thread, starting a thread costs more than it saves.
constexpr std::uint64_t kFewestSamplesPerThread = std::uint64_t{1} << 16;

// floor(pagePx x printPt / paperPt) for one side, 0 for anything not finite and non-negative.
int TileSide(int pagePx, double printPt, double paperPt) {
  if (pagePx <= 0 || !std::isfinite(printPt) || printPt < 0 || !std::isfinite(paperPt) ||
      paperPt <= 0)
    return 0;
  // One division after the product: a side of exactly 55 pixels (421 x 110 / 842) stays 55,
  // where the share 110 / 842 first would give 54.99999... and lose the pixel.
  const double side = std::floor(static_cast<double>(pagePx) * printPt / paperPt);
  if (!std::isfinite(side) || side <= 0) return 0;
  if (side >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(side);
}

// round(value) limited to low..high; a value that is not finite counts as 0.
int RoundClamped(double value, int low, int high) {
  if (!std::isfinite(value)) value = 0;
  return std::clamp(platform::RoundToInt(value), low, high);
}

// The white shown for each ink sum after the tone adjustment.
std::array<std::uint8_t, kLargestInkSum + 1> WhiteBySum(const TileOptions& options) {
  std::array<std::uint8_t, kLargestInkSum + 1> white{};
  if (!options.displayWhite || !options.printWhite) return white;
  // Above every possible ink sum plus the cap, so larger thresholds change nothing.
  constexpr int kLargestThreshold = kLargestInkSum + kTileLargestAddedWhite + 1;
  const int threshold =
      RoundClamped(kAddWhiteSumPerPercent * options.addWhitePercent, 0, kLargestThreshold);
  const int whiteOnly = RoundClamped(255.0 * options.whiteDensityPercent / 100.0, 0, 255);
  for (int sum = 0; sum <= kLargestInkSum; ++sum) {
    int w = 0;
    if (!options.thresholdOn || sum < kTileWhiteOnlySum)
      w = whiteOnly;
    else if (sum <= threshold)
      w = std::min(kTileLargestAddedWhite, threshold - sum);
    white[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(w);
  }
  return white;
}

// Offsets into the grid of `count` samples spread over `extent` oriented pixels, the positions
// 1, 1 + step, 1 + 2 x step ... with step = extent / count, rounded and kept on the picture.
// A tile larger than the picture repeats its last pixels rather than reading past it.
std::vector<std::size_t> SampleOffsets(int count, int extent, int available,
                                       std::size_t bytesPerStep) {
  std::vector<std::size_t> offsets(static_cast<std::size_t>(count));
  const double step = static_cast<double>(extent) / static_cast<double>(count);
  const int last = std::min(extent, available);
  for (int i = 0; i < count; ++i) {
    const int position = std::clamp(platform::RoundToInt(1.0 + i * step), 1, last);
    offsets[static_cast<std::size_t>(i)] =
        (static_cast<std::size_t>(position) - 1) * bytesPerStep;
  }
  return offsets;
}

bool GridIsWhole(const PreviewGrid& grid) {
  return grid.width > 0 && grid.height > 0 &&
         grid.pixels.size() >= PixelOffset(grid.width, 0, grid.height, kPreviewPixelBytes);
}

bool BufferIsWhole(const ui::PixelBuffer& buffer) {
  return buffer.width >= 0 && buffer.height >= 0 &&
         buffer.bgra.size() >= static_cast<std::size_t>(buffer.width) *
                                   static_cast<std::size_t>(buffer.height) * ui::kBytesPerPixel;
}

}  // namespace

TileSize TileSizeFor(int pageWidthPx, int pageHeightPx, double printWidthPt, double printHeightPt,
                     double paperWidthPt, double paperHeightPt) {
  return {TileSide(pageWidthPx, printWidthPt, paperWidthPt),
          TileSide(pageHeightPx, printHeightPt, paperHeightPt)};
}

std::vector<std::uint8_t> SampleTile(const PreviewGrid& grid, int outWidth, int outHeight,
                                     TileSize tile, const TileOptions& options) {
  if (tile.width <= 0 || tile.height <= 0) return {};
  const std::size_t count =
      static_cast<std::size_t>(tile.width) * static_cast<std::size_t>(tile.height);
  if (count > std::numeric_limits<std::size_t>::max() / kTileRecordBytes) return {};
  // Zero records are transparent: what is not sampled stays so.
  std::vector<std::uint8_t> records(count * kTileRecordBytes, 0);
  if (!GridIsWhole(grid) || outWidth <= 0 || outHeight <= 0) return records;

  // Row and column offsets are taken once, so a sample costs two lookups and an addition.
  const std::size_t pixelBytes = kPreviewPixelBytes;
  const std::size_t gridRowBytes = static_cast<std::size_t>(grid.width) * pixelBytes;
  const int availableColumns = options.rotate ? grid.height : grid.width;
  const int availableRows = options.rotate ? grid.width : grid.height;
  const std::vector<std::size_t> columnOffsets =
      SampleOffsets(tile.width, outWidth, availableColumns,
                    options.rotate ? gridRowBytes : pixelBytes);
  const std::vector<std::size_t> rowOffsets =
      SampleOffsets(tile.height, outHeight, availableRows,
                    options.rotate ? pixelBytes : gridRowBytes);

  const std::array<std::uint8_t, kLargestInkSum + 1> whiteBySum = WhiteBySum(options);
  ToneTable tone;
  if (options.printCmy) tone = MakeToneTable(ToneCurveFor(options.brightness));

  auto sample = [&](const std::uint8_t* pixel, std::uint8_t* out) {
    if (pixel[kPreviewAlpha] <= kTileAlphaCutoff) return;
    if (options.printCmy) {
      std::uint8_t c = pixel[kCyan], m = pixel[kMagenta], y = pixel[kYellow];
      AdjustTone(c, m, y, tone);
      out[kCyan] = c;
      out[kMagenta] = m;
      out[kYellow] = y;
      out[kTileWhite] = whiteBySum[static_cast<std::size_t>(c) + m + y];
    } else {
      out[kTileWhite] = kTileWhiteOnlyPrint;
    }
    out[kTileCoverage] = 255;
  };
  const std::size_t tileRowBytes = static_cast<std::size_t>(tile.width) * kTileRecordBytes;
  // Shared between threads by tile rows, or by tile columns when turned.
  const std::uint64_t lines = options.rotate ? columnOffsets.size() : rowOffsets.size();
  const std::uint64_t lineLength = options.rotate ? rowOffsets.size() : columnOffsets.size();
  ForEachShare(lines, kFewestSamplesPerThread / std::max<std::uint64_t>(lineLength, 1), 0,
               [&](std::uint64_t firstLine, std::uint64_t lineCount) {
    for (std::uint64_t line = firstLine; line < firstLine + lineCount; ++line) {
      if (!options.rotate) {
        const std::uint8_t* gridRow = grid.pixels.data() + rowOffsets[line];
        std::uint8_t* out = records.data() + line * tileRowBytes;
        for (const std::size_t columnOffset : columnOffsets) {
          sample(gridRow + columnOffset, out);
          out += kTileRecordBytes;
        }
      } else {
        // Turned, a tile row runs down a grid column: the tile is filled column by column
        // instead, so the reads move along grid rows and stay in the cache.
        const std::uint8_t* gridRow = grid.pixels.data() + columnOffsets[line];
        std::uint8_t* out = records.data() + line * kTileRecordBytes;
        for (const std::size_t rowOffset : rowOffsets) {
          sample(gridRow + rowOffset, out);
          out += tileRowBytes;
        }
      }
    }
  });
  return records;
}

ui::PixelBuffer TileFromScreenPixels(std::vector<std::uint8_t> screenBgra,
                                     const std::vector<std::uint8_t>& records, TileSize tile) {
  if (tile.width <= 0 || tile.height <= 0) return {};
  const std::size_t count =
      static_cast<std::size_t>(tile.width) * static_cast<std::size_t>(tile.height);
  if (screenBgra.size() != count * ui::kBytesPerPixel ||
      records.size() != count * kTileRecordBytes)
    return {};
  ui::PixelBuffer buffer{tile.width, tile.height, std::move(screenBgra)};
  for (std::size_t i = 0; i < count; ++i)
    buffer.bgra[i * ui::kBytesPerPixel + 3] = records[i * kTileRecordBytes + kTileCoverage];
  return buffer;
}

void CompositeTile(const ui::PixelBuffer& tile, ui::PixelBuffer& page, int left, int top,
                   bool blackMode) {
  if (!BufferIsWhole(tile) || !BufferIsWhole(page)) return;
  // The tile's top-left corner on the page, from 0; wide enough for any int position.
  const long long x0 = static_cast<long long>(left) - 1;
  const long long y0 = static_cast<long long>(top) - 1;
  const long long firstColumn = std::max(0LL, -x0);
  const long long endColumn = std::min<long long>(tile.width, page.width - x0);
  const long long firstRow = std::max(0LL, -y0);
  const long long endRow = std::min<long long>(tile.height, page.height - y0);
  if (firstColumn >= endColumn || firstRow >= endRow) return;

  for (long long row = firstRow; row < endRow; ++row) {
    const std::uint8_t* from =
        tile.bgra.data() + PixelOffset(tile.width, static_cast<int>(firstColumn),
                                       static_cast<int>(row), ui::kBytesPerPixel);
    std::uint8_t* to =
        page.bgra.data() + PixelOffset(page.width, static_cast<int>(x0 + firstColumn),
                                       static_cast<int>(y0 + row), ui::kBytesPerPixel);
    for (long long column = firstColumn; column < endColumn;
         ++column, from += ui::kBytesPerPixel, to += ui::kBytesPerPixel) {
      const bool drawn = blackMode ? from[0] + from[1] + from[2] < kNearWhiteScreenSum
                                   : from[3] == 255;
      if (drawn) std::memcpy(to, from, ui::kBytesPerPixel);
    }
  }
}

}  // namespace vm::colour
