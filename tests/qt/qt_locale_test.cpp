// The desktop program under a German user's locale. The test run starts this test with
// LC_ALL=de_DE.UTF-8, so the application takes the locale up as it does for a user; the
// guard below sets it as well when the test binary is started by hand.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/page_dialog_commands.h"
#include "layout/custom_paper_dialog.h"
#include "layout/margins_dialog.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "settings/settings_files.h"
#include "settings/settings_keys.h"
#include "support/german_locale.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::Later;
using qt_test::TopWindow;
namespace id = app::id;

void Click(QtWindow* window, int button) {
  auto* widget = qobject_cast<QAbstractButton*>(window->control(button));
  ASSERT_NE(widget, nullptr);
  widget->click();
  QApplication::processEvents();
}

// Margins typed in the margins dialog and a sheet saved in the custom paper dialog are stored
// with decimal points, and the sheet is offered in the paper list.
TEST(QtLocale, MarginsAndCustomPapersAreStoredWithDecimalPointsUnderAGermanLocale) {
  test::GermanLocale german;
  ASSERT_TRUE(test::GermanLocale::active()) << test::kGermanLocale << " is missing";
  test::TempDir root;
  test::MakeInstallationFolders(root);
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  namespace margins = layout::margins_dialog;
  namespace paper = layout::custom_paper_dialog;
  std::vector<std::string> storedMargins;
  std::string storedPaper;
  std::vector<std::string> paperList;
  Later([&] {
    QtWindow* main = TopWindow();
    ASSERT_NE(main, nullptr);
    Later([&] {
      QtWindow* dialog = TopWindow();
      ASSERT_NE(dialog, nullptr);
      for (int box : {margins::kTop, margins::kLeft, margins::kRight, margins::kBottom}) {
        dialog->setText(box, "10");  // millimetres
      }
      Click(dialog, margins::kOk);
    });
    app::RunMarginsDialog(app, *main);
    for (const char* key : {"Top Margin", "Left Margin", "Right Margin", "Bottom Margin"}) {
      storedMargins.push_back(settings::ReadUserSetting(app.settings, "Active", key));
    }

    settings::WriteUserSetting(app.settings, "Active", "Unit", "I");
    Later([&] {
      QtWindow* dialog = TopWindow();
      ASSERT_NE(dialog, nullptr);
      dialog->setText(paper::kWidth, "8.5");
      dialog->setText(paper::kHeight, "11.25");
      dialog->setText(paper::kName, "Sheet");
      Click(dialog, paper::kSave);
      Click(dialog, paper::kExit);
    });
    app::RunCustomPaperDialog(app, *main);
    storedPaper = settings::ReadSharedSetting(app.settings, settings::section::kPapers, "Custom1");
    paperList = main->items(id::kPaperList);
    main->closeBox();
  });
  app::RunMainWindow(app);

  EXPECT_EQ(storedMargins, std::vector<std::string>(4, "2834.6"));
  EXPECT_EQ(storedPaper,
            "Sheet^612.00000^810.00000^0^   0.00000^   0.00000^   0.00000^   0.00000");
  EXPECT_EQ(std::count(paperList.begin(), paperList.end(), "Sheet"), 1);
}

}  // namespace
}  // namespace vm::ui
