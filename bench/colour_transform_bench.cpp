// The load transform of a 24-megapixel picture against one bare library call over the same
// buffer with the same profiles, in the same run.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "colour/colour_management.h"
#include "photo_like.h"

namespace {

using vm::bench::kPhotoHeight;
using vm::bench::kPhotoWidth;

const vm::colour::ProfilePaths kProfiles{std::string(VELLUMARK_PROFILE_DIR) + "/sRGB.icm",
                                         std::string(VELLUMARK_PROFILE_DIR) + "/RAR711A2.VER"};

// The loaded picture as the loader leaves it: RGBA pixels in a buffer of 5 bytes a pixel.
const std::vector<std::uint8_t>& LoadedPicture() {
  static const std::vector<std::uint8_t> picture = [] {
    std::vector<std::uint8_t> rgba = vm::bench::PhotoLikePixels(kPhotoWidth, kPhotoHeight, 4);
    rgba.resize(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 5, 0);
    return rgba;
  }();
  return picture;
}

void SetMegapixelRate(benchmark::State& state) {
  state.counters["Mpx/s"] = benchmark::Counter(
      static_cast<double>(kPhotoWidth) * kPhotoHeight * static_cast<double>(state.iterations()) /
          1e6,
      benchmark::Counter::kIsRate);
}

// Opening the profiles, making the transform and one call over the whole buffer.
void BareLibrary(benchmark::State& state) {
  const std::vector<std::uint8_t>& rgba = LoadedPicture();
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 4);
  for (auto _ : state) {
    cmsHPROFILE in = cmsOpenProfileFromFile(kProfiles.input.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(kProfiles.output.c_str(), "r");
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_CMYK_8, 0, 0);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    cmsDoTransform(transform, rgba.data(), ink.data(), kPhotoWidth * kPhotoHeight);
    cmsDeleteTransform(transform);
    benchmark::DoNotOptimize(ink.data());
  }
  SetMegapixelRate(state);
}

void ProgramTransform(benchmark::State& state) {
  vm::colour::TransformOptions options;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::uint8_t> picture = LoadedPicture();
    state.ResumeTiming();
    const vm::colour::InkTransformResult result = vm::colour::TransformToInk(
        picture, kPhotoWidth, kPhotoHeight, kProfiles, [](int) {}, options);
    if (result.status != vm::colour::InkTransformStatus::Converted) {
      state.SkipWithError(result.error.c_str());
    }
    benchmark::DoNotOptimize(picture.data());
  }
  SetMegapixelRate(state);
}

}  // namespace

BENCHMARK(BareLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ProgramTransform)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
