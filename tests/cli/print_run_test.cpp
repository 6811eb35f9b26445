// The run of vellumark-print inside the test's process, for what only a test's own window layer
// or language file can bring about: texts that tell nothing apart, and memory that runs out.
#include "cli/print_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/main_window_ids.h"
#include "settings/settings_files.h"
#include "settings/settings_keys.h"
#include "support/picture_files.h"
#include "support/test_support.h"
#include "text/language_pack.h"

namespace vm::cli {
namespace {

// The console's window layer; `failWhen` makes the first allocation fail at the moment it says,
// as a picture too large for the memory left would.
class TestConsoleUi : public ConsoleUi {
 public:
  TestConsoleUi(ProgressLine& progress) : ConsoleUi(progress, /*quiet=*/true) {}
  std::function<bool(const ui::HeadlessWindow& main)> failWhen;

  void processEvents() override {
    if (failWhen && !openWindows().empty() && failWhen(*openWindows().front())) {
      failWhen = nullptr;
      throw std::bad_alloc();
    }
    ConsoleUi::processEvents();
  }
};

class PrintRun : public ::testing::Test {
 protected:
  PrintRun() {
    test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
    test::MakeFolder(work);
    app.settings = {root.file("user"), root.file("shared"), &ui};
    app.programFolder = root.file("program");
    request.planesFolder = work + "/out";
    request.quiet = true;
  }

  std::string Picture(const std::string& name) {
    const std::string path = work + "/" + name;
    test::WriteWholeFile(path, test::PngBytes(4, 3, test::SolidRgba(4, 3, 200, 90, 40, 255)));
    return path;
  }

  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work + "/out")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir root;
  std::string work = root.file("work");
  ProgressLine progress{stderr, false};
  TestConsoleUi ui{progress};
  app::App app{ui};
  PrintRequest request;
};

// A picture counts as loaded by what the load did, never by what the status line reads.
TEST_F(PrintRun, StatusTextsThatAreAllAlikeTellNoFailureForASuccess) {
  std::vector<text::SlotText> alike;
  for (int slot = 32; slot <= 41; ++slot) {
    alike.push_back({slot, "<<<<<          ...         >>>>>"});
  }
  const text::PackResult packed = text::PackLanguageFile(alike, text::LanguageFormat::V2);
  ASSERT_TRUE(packed.ok) << packed.error;
  test::WriteWholeFile(app.programFolder + "/Alike.lang", packed.file);
  settings::WriteSharedSetting(app.settings, settings::section::kActive, settings::key::kLanguage,
                               "Alike.lang");
  test::WriteWholeFile(work + "/unreadable.png", "not a picture");
  request.pictures = {Picture("first.png"), work + "/unreadable.png", Picture("last.png")};

  EXPECT_EQ(RunPrintRequest(app, ui, request), kExitPictureFailed);
  EXPECT_EQ(text::UiText(app.texts, 35), text::UiText(app.texts, 36)) << "the language took";
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"first.planes", "last.planes"}));
}

TEST_F(PrintRun, APictureThatRunsOutOfMemoryFailsAloneAndTheBatchGoesOn) {
  request.pictures = {Picture("first.png"), Picture("large.png"), Picture("last.png")};
  ui.failWhen = [](const ui::HeadlessWindow& main) {
    return main.title().ends_with(" - large.png") &&
           main.text(app::id::kStatusLine) == "<<<<<  Conversion progress >>>>>";
  };

  testing::internal::CaptureStderr();
  const int status = RunPrintRequest(app, ui, request);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kExitPictureFailed);
  EXPECT_EQ(ui.failWhen, nullptr) << "the memory never ran out";
  EXPECT_NE(said.find("cannot load '" + work + "/large.png': There is not enough memory"),
            std::string::npos)
      << said;
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"first.planes", "last.planes"}));
}

}  // namespace
}  // namespace vm::cli
