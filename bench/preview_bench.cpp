// The preview's share of the work: rebuilding both working grids of a 24-megapixel picture (what
// every orientation or option change costs) and sampling the tile a 1000-pixel preview shows.
#include <benchmark/benchmark.h>

#include "colour/preview_grids.h"
#include "colour/preview_tile.h"
#include "photo_like.h"

namespace {

using vm::bench::kPhotoHeight;
using vm::bench::kPhotoWidth;

const std::vector<std::uint8_t>& InkRecords() {
  static const std::vector<std::uint8_t> records =
      vm::bench::PhotoLikePixels(kPhotoWidth, kPhotoHeight, vm::colour::kInkPixelBytes);
  return records;
}

void SetMegapixelRate(benchmark::State& state, double pixels) {
  state.counters["Mpx/s"] = benchmark::Counter(
      pixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void RefreshGrids(benchmark::State& state) {
  vm::colour::InkGrid ink;
  vm::colour::PreviewGrid preview;
  vm::colour::GridOrientation orientation;
  orientation.mirror = state.range(0) != 0;
  // Grids already sized, as on every refresh after the first.
  vm::colour::BuildGrids(InkRecords(), kPhotoWidth, kPhotoHeight, orientation, ink, preview);
  for (auto _ : state) {
    vm::colour::BuildGrids(InkRecords(), kPhotoWidth, kPhotoHeight, orientation, ink, preview,
                           [](int) {});
    benchmark::DoNotOptimize(preview.pixels.data());
  }
  SetMegapixelRate(state, static_cast<double>(kPhotoWidth) * kPhotoHeight);
}

void SamplePreviewTile(benchmark::State& state) {
  vm::colour::InkGrid ink;
  vm::colour::PreviewGrid preview;
  vm::colour::BuildGrids(InkRecords(), kPhotoWidth, kPhotoHeight, {}, ink, preview);
  vm::colour::TileOptions options;
  options.thresholdOn = options.printWhite = options.printCmy = options.displayWhite = true;
  options.addWhitePercent = 60;
  options.whiteDensityPercent = 100;
  // A 1000 x 1414 sheet with the picture across most of it.
  const vm::colour::TileSize tile{900, 600};
  for (auto _ : state) {
    auto records = vm::colour::SampleTile(preview, kPhotoWidth, kPhotoHeight, tile, options);
    benchmark::DoNotOptimize(records.data());
  }
  SetMegapixelRate(state, static_cast<double>(tile.width) * tile.height);
}

}  // namespace

BENCHMARK(RefreshGrids)->Arg(0)->Arg(1)->ArgName("mirror")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SamplePreviewTile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
