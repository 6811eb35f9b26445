// A picture dropped on the real main window: the caption, the status line and the print button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "image/image_library.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/picture_files.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::ui {
namespace {

using qt_test::DropFile;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

TEST(QtPicture, ADroppedPictureLoadsAndPrintingOpens) {
  image::InitImageLibrary();
  test::TempDir root;
  test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);  // the profiles convert it
  const std::string picture = root.file("Sunflower field.png");
  test::WriteWholeFile(picture,
                       test::PngBytes(60, 40, test::SolidRgba(60, 40, 230, 180, 20, 255)));
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);

  std::string title, status;
  // Each flag starts at the opposite of its expected value, so if the callback never records it,
  // its check fails.
  bool printEnabledBefore = true, printEnabledAfter = false;
  Later([&] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    printEnabledBefore = window->control(app::id::kPrintButton)->isEnabled();
    DropFile(window->control(app::id::kPreview), picture);
    // A nested event loop lets the printer timer tick at least once, with 200 milliseconds to
    // spare, before the caption, status line and print button are read.
    QEventLoop wait;  // until the printer timer has ticked
    QTimer::singleShot(app::id::kPrinterTimerPeriodMs + 200, &wait, &QEventLoop::quit);
    wait.exec();
    title = window->windowTitle().toStdString();
    status = window->text(app::id::kStatusLine);
    printEnabledAfter = window->control(app::id::kPrintButton)->isEnabled();
    SaveScreenshot(window, "main_window_loaded.png");
    window->closeBox();
  });
  // The callback queued by Later runs inside this loop; its values are read only after the loop
  // returns.
  app::RunMainWindow(app);
  EXPECT_FALSE(printEnabledBefore);
  EXPECT_EQ(title, "Vellumark - Sunflower field.png");
  EXPECT_EQ(status, "<<<<<        Loaded        >>>>>");
  EXPECT_TRUE(printEnabledAfter);
  // The dropped file is expected at the front of the recent files.
  EXPECT_EQ(app.recentFiles[0], picture);
}

}  // namespace
}  // namespace vm::ui
