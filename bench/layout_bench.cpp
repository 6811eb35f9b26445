// Redrawing the sheet on the main window with a 24-megapixel picture loaded: a slider move and a
// corner drag of the window, each ending in a full layout. The redraw should cost time in
// proportion to the preview's pixels, not the picture's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "photo_file.h"
#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace {

using vm::ui::HeadlessWindow;
namespace id = vm::app::id;

// Client sizes that give a preview about 1000 pixels wide, and one a little smaller.
constexpr int kLargeWindowWidth = 1720, kLargeWindowHeight = 1480;
constexpr int kSmallerWindowWidth = 1700, kSmallerWindowHeight = 1460;


std::string PreviewLabel(const vm::app::App& app) {
  return "preview " + std::to_string(app.state.previewWidth) + "x" +
         std::to_string(app.state.previewHeight) + ", picture " +
         std::to_string(vm::bench::kPhotoWidth) + "x" + std::to_string(vm::bench::kPhotoHeight);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vm::test::TempDir root;
  vm::test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
  vm::image::InitImageLibrary();
  const std::string picture = root.file("photo.png");
  if (!vm::bench::WritePhotoFile(picture)) {
    std::fprintf(stderr, "cannot write %s\n", picture.c_str());
    return 1;
  }

  vm::ui::HeadlessUi ui;
  vm::app::App app{ui};
  app.settings = {root.file("user"), root.file("shared"), &ui};
  app.programFolder = root.file("program");
  app.instanceName = "vellumark-bench-" + root.path();
  vm::text::InstallDefaultTexts(app.texts);

  int status = 0;
  ui.expectWindow([&](HeadlessWindow& main) {
    main.resize(kLargeWindowWidth, kLargeWindowHeight);
    if (!main.drop({picture}, id::kPreview) || !app.state.pictureLoaded) {
      std::fprintf(stderr, "the picture did not load\n");
      status = 1;
      main.closeBox();
      return;
    }
    main.click(id::kAutoTile);

    benchmark::RegisterBenchmark("SliderMove", [&](benchmark::State& state) {
      int position = 40;
      for (auto _ : state) {
        position = position == 40 ? 60 : 40;
        main.slide(id::kBrightnessSlider, position);
      }
      state.SetLabel(PreviewLabel(app));
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("CornerResize", [&](benchmark::State& state) {
      bool large = true;
      for (auto _ : state) {
        large = !large;
        main.resize(large ? kLargeWindowWidth : kSmallerWindowWidth,
                    large ? kLargeWindowHeight : kSmallerWindowHeight);
      }
      main.resize(kLargeWindowWidth, kLargeWindowHeight);
      state.SetLabel(PreviewLabel(app));
    })->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    main.closeBox();
  });
  vm::app::RunMainWindow(app);
  benchmark::Shutdown();
  return status;
}
