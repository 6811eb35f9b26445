#include "colour/plane_conversion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <new>
#include <thread>

#include "colour/black_generation.h"
#include "colour/byte_values.h"
#include "colour/tone.h"
#include "platform/rounding.h"

namespace vm::colour {

namespace {

using Byte = std::uint8_t;

constexpr int kBlackModeOpaqueFrom = 180;  // black mode prints alpha 180 and above
constexpr int kWhiteModeOpaqueAbove = 180;  // white mode prints alpha above 180
// White mode prints each ink at 0.98 of its value: 98 / 100 in whole numbers, since a double 0.98
// lies just below it and would turn the halves 73.5 and 171.5 down.
constexpr long long kWhiteModeInkPercent = 98;
constexpr int kBlackSubstitutionSum = 763;  // posterised inks above it print as black
constexpr Byte kSubstituteBlack = 250;
constexpr Byte kRichBlackCyan = 168, kRichBlackMagenta = 84;
constexpr Byte kWhiteOnlyRotated = 250;
constexpr int kLeastWhite = 6, kMostAddedWhite = 210;
constexpr double kLeastWhiteFactor = 5, kWhiteFactorPerPercent = 2.5;

// Rows converted as one piece of work; a turned picture goes a few grid columns at a time over
// stretches of grid rows.
constexpr int kBlockRows = 16, kTurnedBlockRows = 64;
constexpr int kRowsTogether = 8, kColumnsTogether = 1024;
// Below this many pixels one thread does it all: starting another costs more than it saves.
constexpr std::uint64_t kFewestPixelsToShare = std::uint64_t{1} << 18;

// Everything the pixel rules look up, made once per conversion.
struct Tables {
  ToneTable tone;
  const std::uint8_t* inkWithoutBlack = InkWithoutBlackTable();
  std::array<Byte, 256> whiteModeScale{};  // round(0.98 x value)
  std::array<Byte, kLargestInkSum + 1> whiteBySum{};  // white under an opaque pixel, by ink sum
};

Tables MakeTables(const PlaneOptions& options) {
  Tables tables;
  tables.tone = MakeToneTable(ToneCurveFor(options.brightness));
  for (int value = 0; value < 256; ++value) {
    tables.whiteModeScale[static_cast<std::size_t>(value)] =
        ClampToByte(platform::RoundQuotient(kWhiteModeInkPercent * value, 100));
  }
  for (int sum = 0; sum <= kLargestInkSum; ++sum) {
    tables.whiteBySum[static_cast<std::size_t>(sum)] = WhiteForInkSum(options, sum);
  }
  return tables;
}

// One output row: `pixel` is its first source pixel and `stride` the bytes to the next one
// (one pixel across, or one grid row down when the picture is turned).
struct RowPlanes {
  Byte* cyan;
  Byte* magenta;
  Byte* yellow;
  Byte* fourth;
};

// The switches are template parameters so the common settings run a loop without tests in it.
template <bool kPosterise>
void ConvertRowBlackMode(Byte* pixel, std::size_t stride, int width, const RowPlanes& out,
                         const PlaneOptions& options, const Tables& tables) {
  const PosteriseOptions& posterise = options.posterise.options;
  for (int x = 0; x < width; ++x, pixel += stride) {
    if (pixel[kInkAlpha] < kBlackModeOpaqueFrom) continue;  // the planes are already zero
    Byte c = pixel[kCyan], m = pixel[kMagenta], y = pixel[kYellow], k = pixel[kBlack];
    AdjustTone(c, m, y, tables.tone);
    if constexpr (kPosterise) {
      PosteriseBlackMode(c, m, y, k, posterise);
      k = 0;
      if (c + m + y > kBlackSubstitutionSum) {
        c = options.richBlack ? kRichBlackCyan : 0;
        m = options.richBlack ? kRichBlackMagenta : 0;
        y = 0;
        k = kSubstituteBlack;
      }
    } else {
      GenerateBlack(c, m, y, k, tables.inkWithoutBlack);
    }
    out.cyan[x] = c;
    out.magenta[x] = m;
    out.yellow[x] = y;
    out.fourth[x] = k;
  }
}

template <bool kPosterise, bool kPrintCmy>
void ConvertRowWhiteMode(Byte* pixel, std::size_t stride, int width, const RowPlanes& out,
                         const PlaneOptions& options, const Tables& tables) {
  const PosteriseOptions& posterise = options.posterise.options;
  for (int x = 0; x < width; ++x, pixel += stride) {
    // The alpha becomes binary in the grid itself; a transparent pixel prints nothing.
    if (pixel[kInkAlpha] <= kWhiteModeOpaqueAbove) {
      pixel[kInkAlpha] = 0;
      continue;
    }
    pixel[kInkAlpha] = 255;
    Byte c = tables.whiteModeScale[pixel[kCyan]];
    Byte m = tables.whiteModeScale[pixel[kMagenta]];
    Byte y = tables.whiteModeScale[pixel[kYellow]];
    AdjustTone(c, m, y, tables.tone);
    if constexpr (kPosterise) PosteriseWhiteMode(c, m, y, posterise);
    Byte white = tables.whiteBySum[static_cast<std::size_t>(c + m + y)];
    if constexpr (!kPrintCmy) {
      c = m = y = 0;
      if (options.rotate) white = kWhiteOnlyRotated;
    }
    out.cyan[x] = c;
    out.magenta[x] = m;
    out.yellow[x] = y;
    out.fourth[x] = white;
  }
}

using RowConverter = void (*)(Byte*, std::size_t, int, const RowPlanes&, const PlaneOptions&,
                              const Tables&);

RowConverter ConverterFor(const PlaneOptions& options) {
  const bool posterise = options.posterise.on;
  if (options.blackMode) {
    return posterise ? RowConverter{&ConvertRowBlackMode<true>}
                     : RowConverter{&ConvertRowBlackMode<false>};
  }
  if (posterise) {
    return options.printCmy ? RowConverter{&ConvertRowWhiteMode<true, true>}
                            : RowConverter{&ConvertRowWhiteMode<true, false>};
  }
  return options.printCmy ? RowConverter{&ConvertRowWhiteMode<false, true>}
                          : RowConverter{&ConvertRowWhiteMode<false, false>};
}

}  // namespace

std::uint8_t WhiteForInkSum(const PlaneOptions& options, int inkSum) {
  if (!options.printWhite) return 0;
  // F = max(5, 2.5 x (100 - D)); the white-only level is 256 - F.
  const long double factor =
      std::max(static_cast<long double>(kLeastWhiteFactor),
               kWhiteFactorPerPercent * (100.0L - options.whiteDensityPercent));
  const Byte whiteOnly = ClampToByte(platform::RoundToInt(256.0L - factor));
  if (!options.thresholdOn || inkSum <= 2) return whiteOnly;
  const int threshold = platform::RoundToInt(static_cast<long double>(kAddWhiteSumPerPercent) *
                                             options.addWhitePercent);
  if (inkSum > threshold) return 0;
  // Lighter colours get more white beneath them: 6 at the threshold, up to 216.
  return ClampToByte(kLeastWhite + std::min(kMostAddedWhite, threshold - inkSum));
}

PlaneSize PlaneSizeOf(const InkGrid& grid, const PlaneOptions& options) {
  const std::size_t gridBytes = static_cast<std::size_t>(std::max(grid.width, 0)) *
                                static_cast<std::size_t>(std::max(grid.height, 0)) *
                                kInkPixelBytes;
  if (grid.width <= 0 || grid.height <= 0 || grid.pixels.size() < gridBytes) return {};
  return options.rotate ? PlaneSize{grid.height, grid.width} : PlaneSize{grid.width, grid.height};
}

void ConvertPlaneRows(InkGrid& grid, const PlaneOptions& options, int firstRow, int rowCount,
                      std::uint8_t* rows, const RowProgress& progress) {
  const PlaneSize size = PlaneSizeOf(grid, options);
  if (size.width <= 0 || firstRow < 0 || rowCount <= 0 || firstRow + rowCount > size.height) {
    return;
  }
  const int outWidth = size.width;
  const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * kPlaneRuns;

  const Tables tables = MakeTables(options);
  const RowConverter convertRow = ConverterFor(options);
  const std::size_t gridRowBytes = static_cast<std::size_t>(grid.width) * kInkPixelBytes;
  auto runsOf = [&](int row, int column) {
    Byte* out = rows + rowBytes * static_cast<std::size_t>(row - firstRow) +
                static_cast<std::size_t>(column);
    const std::size_t run = static_cast<std::size_t>(outWidth);
    return RowPlanes{out, out + run, out + 2 * run, out + 3 * run};
  };
  // Output rows [from, to). Turned, output row r is grid column r read from the top grid row
  // down; neighbouring output rows go together over a stretch of grid rows, so each grid row
  // read from memory serves them all.
  auto convertRows = [&](int from, int to) {
    if (!options.rotate) {
      for (int row = from; row < to; ++row) {
        Byte* first = grid.pixels.data() + gridRowBytes * static_cast<std::size_t>(row);
        convertRow(first, kInkPixelBytes, outWidth, runsOf(row, 0), options, tables);
      }
      return;
    }
    for (int together = from; together < to; together += kRowsTogether) {
      const int end = std::min(to, together + kRowsTogether);
      for (int column = 0; column < outWidth; column += kColumnsTogether) {
        const int count = std::min(kColumnsTogether, outWidth - column);
        for (int row = together; row < end; ++row) {
          Byte* first = grid.pixels.data() + gridRowBytes * static_cast<std::size_t>(column) +
                        static_cast<std::size_t>(row) * kInkPixelBytes;
          convertRow(first, gridRowBytes, count, runsOf(row, column), options, tables);
        }
      }
    }
  };

  // Blocks of rows are handed out to the threads in turn; every row is converted by exactly the
  // same code, so the bytes do not depend on the number of threads. Progress is reported on the
  // calling thread only, once for each row, in order.
  // Turned, a thread's block spans many grid columns, so two threads seldom write the alpha of
  // neighbouring pixels in one cache line.
  const int blockRows = options.rotate ? kTurnedBlockRows : kBlockRows;
  const int blocks = (rowCount + blockRows - 1) / blockRows;
  std::atomic<int> nextBlock{0}, rowsDone{0};
  auto work = [&](const std::function<void()>& afterBlock) {
    for (int block = nextBlock++; block < blocks; block = nextBlock++) {
      const int from = firstRow + block * blockRows;
      const int to = std::min(firstRow + rowCount, from + blockRows);
      convertRows(from, to);
      rowsDone += to - from;
      if (afterBlock) afterBlock();
    }
  };
  int reported = 0;
  auto report = [&] {
    if (!progress) return;
    for (const int done = rowsDone.load(); reported < done;) progress(++reported);
  };
  const std::uint64_t pixels = static_cast<std::uint64_t>(outWidth) * rowCount;
  const int threads = pixels < kFewestPixelsToShare ? 1 : ThreadCount(options.threads);
  std::vector<std::thread> helpers;
  for (int i = 1; i < std::min(threads, blocks); ++i) {
    try {
      helpers.emplace_back(work, std::function<void()>{});
    } catch (const std::exception&) {
      break;  // no more threads: the others share the rows
    }
  }
  work(report);
  for (std::thread& helper : helpers) helper.join();
  report();
}

PlaneImage ConvertToPlanes(InkGrid& grid, const PlaneOptions& options,
                           const RowProgress& progress) {
  PlaneImage planes;
  const PlaneSize size = PlaneSizeOf(grid, options);
  if (size.width <= 0) return planes;
  try {
    planes.bytes.assign(static_cast<std::size_t>(size.width) * kPlaneRuns *
                            static_cast<std::size_t>(size.height),
                        0);
  } catch (const std::bad_alloc&) {
    return planes;  // no planes: the caller reports that nothing could be printed
  }
  planes.width = size.width;
  planes.height = size.height;
  ConvertPlaneRows(grid, options, 0, size.height, planes.bytes.data(), progress);
  return planes;
}

}  // namespace vm::colour
