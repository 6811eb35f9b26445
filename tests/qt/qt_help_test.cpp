// Help on the real main window: the user manual goes to the desktop's handler for it, and a
// desktop without one gets the manual's path to open by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>

#include <string>

#include "app/app.h"
#include "app/main_window.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::Later;
using qt_test::TopWindow;

TEST(QtHelp, HelpHandsTheManualToTheDesktopOrNamesIt) {
  test::TempDir root;
  test::MakeInstallationFolders(root);
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  app.programFolder = VELLUMARK_PROFILE_DIR;  // the build keeps the manual beside the programs
  const std::string manual = app.programFolder + "/manual/index.html";
  ASSERT_TRUE(test::FileExists(manual));

  // Stands in for the desktop's browser: it shows the page it is handed.
  QTextBrowser browser;
  QDesktopServices::setUrlHandler("file", &browser, "setSource");
  std::string shownTitle, message;
  Later([&] {
    QtWindow* main = TopWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(qt_test::ChooseMenuItem(*main, "&Help"));
    shownTitle = browser.documentTitle().toStdString();
    QDesktopServices::unsetUrlHandler("file");

    // The offscreen desktop has no handler of its own.
    Later([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      message = box->text().toStdString();
      box->accept();
    });
    EXPECT_TRUE(qt_test::ChooseMenuItem(*main, "&Help"));
    main->closeBox();
  });
  app::RunMainWindow(app);
  QDesktopServices::unsetUrlHandler("file");

  EXPECT_EQ(browser.source(), QUrl::fromLocalFile(QString::fromStdString(manual)));
  EXPECT_NE(shownTitle.find("Vellumark"), std::string::npos) << shownTitle;
  EXPECT_EQ(message, "No program was found to show the user manual. You can open it in a web "
                     "browser:\n" + manual);
}

}  // namespace
}  // namespace vm::ui
