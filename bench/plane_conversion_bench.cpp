// The print conversion over a 24-megapixel ink grid, in megapixels per second, for the settings
// users print with most: white mode with the white threshold, white mode posterised, black mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "colour/plane_conversion.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;  // pixels, 24 megapixels

// Smooth photo-like inks with a little grain and a transparent border.
vm::colour::InkGrid PhotoLikeGrid() {
  vm::colour::InkGrid grid;
  grid.width = kWidth;
  grid.height = kHeight;
  grid.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * vm::colour::kInkPixelBytes);
  std::uint32_t grain = 12345;
  std::uint8_t* p = grid.pixels.data();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x, p += vm::colour::kInkPixelBytes) {
      grain = grain * 1664525u + 1013904223u;
      const int noise = static_cast<int>(grain >> 29);
      p[0] = static_cast<std::uint8_t>((x * 255 / kWidth + noise) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / kHeight + noise) & 0xFF);
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin((x + y) / 400.0) + noise);
      p[3] = 0;
      p[4] = (x < 100 || y < 100) ? 0 : 255;
    }
  }
  return grid;
}

vm::colour::InkGrid& Grid() {
  static vm::colour::InkGrid grid = PhotoLikeGrid();
  return grid;
}

void Run(benchmark::State& state, const vm::colour::PlaneOptions& options) {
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

BENCHMARK(WhiteModeThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WhiteModePosterised)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BlackMode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WhiteModeRotated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
