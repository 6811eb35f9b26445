// One whole run of the picture pipeline as the program does it: open a picture file, transform it
// to ink, build the working grids and preview, and convert it to toner planes. Timed from outside
// by bench/whole_process.sh; `--make-photo FILE` writes the photo-like test picture instead.
#include <IL/il.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/picture_loading.h"
#include "app/picture_preview.h"
#include "app/subsystem_hooks.h"
#include "image/image_library.h"
#include "photo_file.h"
#include "platform/folders.h"
#include "platform/headless_ui.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int MakePhoto(const char* path) {
  if (vm::bench::WritePhotoFile(path)) return 0;
  std::fprintf(stderr, "cannot write %s\n", path);
  return 1;
}

int RunPipeline(const std::string& picture) {
  vm::test::TempDir root;
  vm::test::MakeFolder(root.file("user"));
  vm::test::MakeFolder(root.file("shared"));
  vm::ui::HeadlessUi ui;
  vm::app::App app(ui);
  app.settings = {root.file("user"), root.file("shared"), nullptr};
  app.programFolder = vm::platform::ProgramFolder();  // the default profiles live beside us
  vm::text::InstallDefaultTexts(app.texts);
  vm::app::InstallSubsystemHooks(app);
  app.state.printableWidth = 569.08;  // A4 with the standard margins, points
  app.state.printableHeight = 815.97;
  vm::ui::HeadlessWindow window(ui, vm::app::MainWindowForm(app),
                                [](vm::ui::Window&, const vm::ui::Event&) {});
  app.state.mainWindow = &window;
  namespace id = vm::app::id;
  for (int box : {id::kThresholdOn, id::kPrintWhite, id::kPrintCmy}) window.setChecked(box, true);

  const Clock::time_point start = Clock::now();
  std::string path = picture;
  if (!vm::app::LoadImage(app, window, path)) {
    std::fprintf(stderr, "could not load or convert %s\n", picture.c_str());
    return 1;
  }
  const double loaded = MillisecondsSince(start);
  const vm::colour::PlaneImage planes = vm::colour::ConvertToPlanes(
      app.inkGrid, vm::app::PlaneOptionsFromWindow(app, window), [](int) {});
  const double total = MillisecondsSince(start);
  std::printf("open, transform, grids and preview: %.0f ms; planes: %.0f ms; %d x %d planes\n",
              loaded, total - loaded, planes.width, planes.height);
  if (app.libraryImage != 0) ilDeleteImages(1, &app.libraryImage);
  return planes.bytes.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  vm::image::InitImageLibrary();
  if (argc == 3 && std::strcmp(argv[1], "--make-photo") == 0) return MakePhoto(argv[2]);
  if (argc == 2) return RunPipeline(argv[1]);
  std::fprintf(stderr, "usage: bench_pipeline PICTURE | --make-photo FILE.png\n");
  return 2;
}
