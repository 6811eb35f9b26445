// Saved configurations on the real main window: the load dialog offers the delivered files in the
// user's folder, and a name typed in the save dialog gets the configuration's extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::Later;
using qt_test::TopWindow;
namespace id = app::id;

// Acts on the file dialog once it shows: building it may let timers run before it is up.
void WhenFileDialogShows(std::function<void(QFileDialog*)> act, int triesLeft = 500) {
  // The first check runs at once and later ones 10 ms apart, up to 500 retries or about five
  // seconds. Each retry schedules a fresh single shot that takes over `act`, which is why the
  // lambda is mutable.
  QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act = std::move(act), triesLeft]() mutable {
    // qobject_cast gives null when the active modal is some other widget, so that case is retried
    // too.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // The dialog can already be the active modal while still hidden, so it must also be visible
    // before `act` runs.
    if (dialog != nullptr && dialog->isVisible()) {
      act(dialog);
    } else if (triesLeft > 0) {
      WhenFileDialogShows(std::move(act), triesLeft - 1);
    } else {
      ADD_FAILURE() << "no file dialog showed";
      // Closing whatever modal is up lets the blocked menu call return, so the test fails instead
      // of hanging.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
}

// Types the name into the dialog's name box, then presses its Open or Save button.
void TypeFileName(QFileDialog* dialog, const QString& name) {
  // The name box is found by its object name in Qt's widget-based file dialog. Without it the
  // dialog is rejected so that its run still ends.
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (edit == nullptr) {
    ADD_FAILURE() << "the file dialog has no name box";
    dialog->reject();
    return;
  }
  edit->setText(name);
  // accept() takes the typed name as the chosen file, as pressing Open or Save would.
  static_cast<QDialog*>(dialog)->accept();
}

TEST(QtConfiguration, LoadOffersTheDeliveredFilesAndSaveAddsTheExtension) {
  test::TempDir root;
  test::MakeInstallationFolders(root);
  // Copies every delivered configuration file into the shared folder before the app starts, so the
  // installation it uses has them.
  for (const auto& entry : std::filesystem::directory_iterator(VELLUMARK_CONFIG_DIR)) {
    std::filesystem::copy_file(entry.path(), root.file("shared/" + entry.path().filename().string()));
  }
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  const QString userFolder = QString::fromStdString(root.file("user"));

  QString loadFolder, suffix;
  QStringList filters, listed;
  std::string whiteDensity, addWhite, brightness;
  // Starts true so the check below sees loading turn the threshold off.
  bool threshold = true;
  Later([&] {
    QtWindow* main = TopWindow();
    ASSERT_NE(main, nullptr);
    // The act is scheduled before the menu item is chosen, because the dialog runs inside
    // ChooseMenuItem and that call returns only after the dialog closes.
    WhenFileDialogShows([&](QFileDialog* dialog) {
      loadFolder = dialog->directory().absolutePath();
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      listed = dialog->directory().entryList(QDir::Files);
      dialog->resize(760, 440);
      qt_test::SaveScreenshot(dialog, "load_settings_dialog.png");
      TypeFileName(dialog, "dark-transfer-strong-white.vcfg");
    });
    EXPECT_TRUE(qt_test::ChooseMenuItem(*main, "&Load Settings"));
    // These are read after the load returns, so they show the values from the chosen file.
    whiteDensity = main->text(id::kWhiteDensityValue);
    addWhite = main->text(id::kAddWhiteValue);
    brightness = main->text(id::kBrightnessValue);
    threshold = main->checked(id::kThresholdOn);

    WhenFileDialogShows([&](QFileDialog* dialog) {
      TypeFileName(dialog, "weekly");  // without the extension
    });
    EXPECT_TRUE(qt_test::ChooseMenuItem(*main, "&Save Settings"));
    // Closing the main window ends RunMainWindow, after which the captured values are checked.
    main->closeBox();
  });
  app::RunMainWindow(app);

  EXPECT_EQ(loadFolder, userFolder);
  EXPECT_EQ(suffix, "vcfg");
  ASSERT_EQ(filters.size(), 1);
  // Only the start of the filter is fixed here; the pattern list inside the parentheses is not
  // checked.
  EXPECT_TRUE(filters[0].startsWith("VCFG Files .vcfg (")) << filters[0].toStdString();
  EXPECT_EQ(listed, QStringList({"a4-label-sheet-3x7.vcfg", "dark-transfer-strong-white.vcfg",
                                 "light-media-no-white.vcfg", "Vellumarkf.ini"}));
  EXPECT_EQ(whiteDensity, "100%");
  // The leading space is part of the text the control shows.
  EXPECT_EQ(addWhite, " 100%");
  EXPECT_EQ(brightness, "3");
  EXPECT_FALSE(threshold);
  // The name typed without an extension was saved with the dialog's default suffix.
  EXPECT_TRUE(test::FileExists(root.file("user/weekly.vcfg")));
}

}  // namespace
}  // namespace vm::ui
