// Loading a 24-megapixel PNG through the program's loader against the decoding library alone on
// the same file, in the same run; and the decoder helper's process against the same decode run
// in this process. The picture is made when the benchmark starts.
#include <IL/il.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_window.h"
#include "app/picture_loading.h"
#include "decoder/decode_step.h"
#include "image/image_library.h"
#include "image/picture_decoder.h"
#include "image/source_image.h"
#include "photo_file.h"
#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace {

constexpr int kWidth = vm::bench::kPhotoWidth, kHeight = vm::bench::kPhotoHeight;


struct Fixture {
  vm::test::TempDir root;
  std::string picture = root.file("big picture.png");
  std::string label;  // what the picture is, for the report
  Fixture() {
    vm::image::InitImageLibrary();
    // The colour profiles the loader's conversion into ink reads from the program's folder.
    vm::test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
    vm::bench::WritePhotoFile(picture);
    const auto bytes = std::filesystem::file_size(picture);
    label = std::to_string(kWidth) + "x" + std::to_string(kHeight) + " PNG, " +
            std::to_string(bytes / 1000000) + " MB";
  }
};

// Processor time of the ended child processes so far, milliseconds.
double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BareLibrary(benchmark::State& state) {
  Fixture& fixture = Shared();
  for (auto _ : state) {
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);
    if (!ilLoadImage(fixture.picture.c_str())) state.SkipWithError("the library cannot load it");
    const int width = ilGetInteger(IL_IMAGE_WIDTH), height = ilGetInteger(IL_IMAGE_HEIGHT);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    ilCopyPixels(0, 0, 0, width, height, 1, IL_RGBA, IL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    ilDeleteImages(1, &name);
  }
  state.SetLabel(fixture.label);
}

void ProgramLoader(benchmark::State& state) {
  Fixture& fixture = Shared();
  vm::ui::HeadlessUi ui;
  vm::app::App app(ui);
  app.settings = {fixture.root.file("user"), fixture.root.file("shared"), nullptr};
  app.programFolder = fixture.root.file("program");
  vm::text::InstallDefaultTexts(app.texts);
  app.state.printableWidth = 569.08;  // A4 with the standard margins, points
  app.state.printableHeight = 815.97;
  vm::ui::HeadlessWindow window(ui, vm::app::MainWindowForm(app),
                                [](vm::ui::Window&, const vm::ui::Event&) {});
  app.state.mainWindow = &window;
  for (auto _ : state) {
    std::string path = fixture.picture;
    if (!vm::app::LoadImage(app, window, path)) {
      const std::string why = ui.messages().empty() ? "" : ": " + ui.messages().back().text;
      state.SkipWithError(("the loader refused it" + why).c_str());
    }
    benchmark::DoNotOptimize(app.picture.inkImage.data());
  }
  state.SetLabel(fixture.label);
}

// The helper's decode run in this process: the file read into memory, the library steps, the
// RGBA copy straight into a new picture's buffer. What loading cost before the helper.
void InProcessDecode(benchmark::State& state) {
  Fixture& fixture = Shared();
  for (auto _ : state) {
    const std::string file = vm::test::ReadWholeFile(fixture.picture);
    vm::image::SourceImage next;
    vm::decoder::DecodeRequest request;
    request.file = {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
    request.fileName = fixture.picture;
    request.pixelBuffer = [&next](std::uint64_t bytes) {
      next.inkImage.assign(static_cast<std::size_t>(bytes / 4 * vm::image::kInkBytesPerPixel), 0);
      return next.inkImage.data();
    };
    const auto reply = vm::decoder::DecodeInMemory(request);
    if (reply.step != vm::image::DecoderStep::kDone) state.SkipWithError("the decode failed");
    benchmark::DoNotOptimize(next.inkImage.data());
  }
  state.SetLabel(fixture.label);
}

// The same decode in the helper process: start it, decode there, take the pixels back from
// the shared pixel file.
void HelperProcessDecode(benchmark::State& state) {
  Fixture& fixture = Shared();
  vm::image::DecodeOptions options;
  const double childrenBefore = ChildrenCpuMs();
  for (auto _ : state) {
    vm::image::SourceImage next;
    if (!vm::image::DecodePicture(options, fixture.picture, next)) {
      state.SkipWithError("the helper refused it");
    }
    benchmark::DoNotOptimize(next.inkImage.data());
  }
  // The helpers' processor time is not the benchmark's own: it is counted beside it, per load.
  state.counters["helper_cpu_ms"] = benchmark::Counter(
      (ChildrenCpuMs() - childrenBefore) / static_cast<double>(state.iterations()));
  state.SetLabel(fixture.label);
}

BENCHMARK(BareLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ProgramLoader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(InProcessDecode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HelperProcessDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
