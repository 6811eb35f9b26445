// The print conversion over a 24-megapixel ink grid, in megapixels per second, for the settings
// users print with most: white mode with the white threshold, white mode posterised, black mode.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "colour/plane_conversion.h"
#include "photo_like.h"

namespace {

using vm::bench::kPhotoHeight;
using vm::bench::kPhotoWidth;
constexpr int kWidth = kPhotoWidth, kHeight = kPhotoHeight;

// Photo-like inks with a transparent border 100 pixels wide.
vm::colour::InkGrid PhotoLikeGrid() {
  vm::colour::InkGrid grid;
  grid.width = kWidth;
  grid.height = kHeight;
  grid.pixels = vm::bench::PhotoLikePixels(kWidth, kHeight, vm::colour::kInkPixelBytes);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      grid.pixels[vm::colour::PixelOffset(kWidth, x, y, vm::colour::kInkPixelBytes) + 4] =
          (x < 100 || y < 100) ? 0 : 255;
    }
  }
  return grid;
}

vm::colour::InkGrid& Grid() {
  static vm::colour::InkGrid grid = PhotoLikeGrid();
  return grid;
}

// The argument is the number of threads: 1 for one core, 0 for one per core.
void Run(benchmark::State& state, vm::colour::PlaneOptions options) {
  options.threads = static_cast<int>(state.range(0));
  vm::colour::InkGrid& grid = Grid();
  for (auto _ : state) {
    vm::colour::PlaneImage planes = vm::colour::ConvertToPlanes(grid, options, [](int) {});
    benchmark::DoNotOptimize(planes.bytes.data());
  }
  state.counters["Mpx/s"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

vm::colour::PlaneOptions WhiteMode() {
  vm::colour::PlaneOptions options;
  options.thresholdOn = options.printWhite = options.printCmy = true;
  options.whiteDensityPercent = 100;
  options.addWhitePercent = 60;
  return options;
}

void WhiteModeThreshold(benchmark::State& state) { Run(state, WhiteMode()); }

void WhiteModePosterised(benchmark::State& state) {
  vm::colour::PlaneOptions options = WhiteMode();
  options.posterise.on = true;
  options.posterise.options = {100, 100, 0, 50, 3, 255};
  Run(state, options);
}

void BlackMode(benchmark::State& state) {
  vm::colour::PlaneOptions options;
  options.blackMode = true;
  Run(state, options);
}

void WhiteModeRotated(benchmark::State& state) {
  vm::colour::PlaneOptions options = WhiteMode();
  options.rotate = true;
  Run(state, options);
}

}  // namespace

BENCHMARK(WhiteModeThreshold)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WhiteModePosterised)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BlackMode)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WhiteModeRotated)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
