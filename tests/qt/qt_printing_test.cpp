// The real main window while a job goes to the print queue: the status line says "Printing" and
// the progress bar moves as the image's pieces go. The screenshot is kept for the documentation.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/picture_files.h"
#include "support/recording_spooler.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::DropFile;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

// A queue that lets the test look at the window half-way through the job's image.
class WatchedSpooler : public test::RecordingSpooler {
 public:
  std::function<void(std::size_t piece)> onPiece;

  platform::SpoolResult writeRawPiece(std::span<const std::uint8_t> bytes) override {
    if (onPiece) onPiece(documents.back().pieces.size());
    return RecordingSpooler::writeRawPiece(bytes);
  }
};

// Rainbow bands over a soft vertical fade, 1200 x 800 pixels at 200 dots per inch.
std::vector<std::uint8_t> Bands() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1200; ++x) {
      const double hue = x / 1200.0 * 6.283;
      const double fade = 0.55 + 0.45 * y / 800.0;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(fade * (128 + 127 * std::sin(hue))),
                               static_cast<std::uint8_t>(fade * (128 + 127 * std::sin(hue + 2.1))),
                               static_cast<std::uint8_t>(fade * (128 + 127 * std::sin(hue + 4.2))),
                               255});
    }
  }
  return rgba;
}

TEST(QtPrinting, TheWindowShowsTheJobGoingOut) {
  image::InitImageLibrary();
  test::TempDir root;
  test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
  const std::string photo = root.file("Rainbow.png");
  test::WriteWholeFile(photo, test::PngBytes(1200, 800, Bands(), test::PngDensity{7874, 7874}));

  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  WatchedSpooler spooler;
  spooler.queues = {"V711IR-front"};
  app.spooler = &spooler;
  std::string statusSeen;
  int progressSeen = -1;
  Later([&] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    DropFile(window->control(app::id::kPreview), photo);
    // The image is about 4.8 MB, five pieces after the head: look as the third goes.
    spooler.onPiece = [&](std::size_t piece) {
      if (piece != 3) return;
      statusSeen = window->text(app::id::kStatusLine);
      progressSeen = window->position(app::id::kProgressBar);
      SaveScreenshot(window, "main_window_printing.png");
    };
    qt_test::ClickCentre(window->control(app::id::kPrintButton));
    window->closeBox();
  });
  app::RunMainWindow(app);

  ASSERT_EQ(spooler.documents.size(), 1u);
  EXPECT_TRUE(spooler.documents[0].finished);
  EXPECT_EQ(statusSeen, text::UiText(app.texts, 40));
  EXPECT_GT(progressSeen, 20);
  EXPECT_LT(progressSeen, 90);
}

}  // namespace
}  // namespace vm::ui
