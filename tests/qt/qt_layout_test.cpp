// Copies on the real main window: a transfer design typed as 3 x 2 copies, tiled automatically,
// and a single copy in each placement. The screenshots are kept for the documentation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/page_dialog_commands.h"
#include "image/image_library.h"
#include "layout/custom_paper_dialog.h"
#include "layout/margins_dialog.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace vm::ui {
namespace {

using qt_test::DropFile;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;
namespace id = app::id;

constexpr int kDesignSide = 600;                // pixels: 2 inches at 300 dots per inch
constexpr std::uint32_t kPixelsPerMetre = 11811;  // 300 dots per inch

// A round badge on a transparent ground: a ring of colours round a dark centre with a star.
std::vector<std::uint8_t> Badge() {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(kDesignSide) * kDesignSide * 4);
  const double centre = kDesignSide / 2.0;
  for (int y = 0; y < kDesignSide; ++y) {
    for (int x = 0; x < kDesignSide; ++x) {
      const double dx = x - centre, dy = y - centre;
      const double radius = std::hypot(dx, dy) / centre;
      const double angle = std::atan2(dy, dx);
      int r = 0, g = 0, b = 0, a = 255;
      if (radius > 1.0) {
        a = 0;
      } else if (radius > 0.62) {  // a ring going round the colour wheel
        r = static_cast<int>(127 + 127 * std::cos(angle));
        g = static_cast<int>(127 + 127 * std::cos(angle - 2.094));
        b = static_cast<int>(127 + 127 * std::cos(angle + 2.094));
      } else {
        const double star = 0.32 + 0.22 * std::cos(5 * angle);
        if (radius < star) {
          r = 250, g = 210, b = 40;
        } else {
          r = 30, g = 40, b = 90;
        }
      }
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)});
    }
  }
  return rgba;
}

// A click on a check box or option button, wherever its text sits in its frame.
void Press(QtWindow* window, int button) {
  QWidget* control = window->control(button);
  auto* widget = qobject_cast<QAbstractButton*>(control);
  if (widget == nullptr) widget = control->findChild<QAbstractButton*>();
  ASSERT_NE(widget, nullptr);
  widget->click();
  QApplication::processEvents();
}

// Types into a box of the window as the user does, then presses Enter there.
void TypeAndEnter(QtWindow* window, int box, const char* text) {
  auto* edit = qobject_cast<QLineEdit*>(window->control(box));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  for (const char* c = text; *c != '\0'; ++c) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (*c - '0'), Qt::NoModifier, QString(QChar(*c)));
    QApplication::sendEvent(edit, &key);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  QApplication::processEvents();
}

TEST(QtLayout, CopiesTilingAndPlacementAreDrawnOnTheSheet) {
  image::InitImageLibrary();
  test::TempDir root;
  test::MakeInstallationFolders(root, VELLUMARK_PROFILE_DIR);
  const std::string design = root.file("Badge.png");
  test::WriteWholeFile(design, test::PngBytes(kDesignSide, kDesignSide, Badge(),
                                              test::PngDensity{kPixelsPerMetre, kPixelsPerMetre}));

  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);

  Later([&] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    DropFile(window->control(id::kPreview), design);
    ASSERT_TRUE(app.state.pictureLoaded);

    TypeAndEnter(window, id::kXCopies, "3");
    TypeAndEnter(window, id::kYCopies, "2");
    EXPECT_EQ(window->text(id::kTotalCopies), "6");
    EXPECT_EQ(app.state.copiesAcross, 3);
    EXPECT_EQ(app.state.copiesDown, 2);
    SaveScreenshot(window, "layout_3x2_copies.png");

    Press(window, id::kAutoTile);
    // 144-point copies with 14-point gaps on 569 x 816 points: 3 across, 5 down.
    EXPECT_EQ(window->text(id::kTotalCopies), "15");
    SaveScreenshot(window, "layout_automatic_tile.png");
    Press(window, id::kAutoTile);

    // One copy in each place, the four previews side by side in one picture.
    TypeAndEnter(window, id::kXCopies, "1");
    TypeAndEnter(window, id::kYCopies, "1");
    QWidget* preview = window->control(id::kPreview);
    QImage sheets(preview->width() * 4 + 30, preview->height(), QImage::Format_RGB32);
    sheets.fill(Qt::white);
    QPainter painter(&sheets);
    int x = 0;
    for (int button : {id::kPlaceTopLeft, id::kPlaceTopCentre, id::kPlaceTopRight,
                       id::kPlaceCentre}) {
      Press(window, button);
      EXPECT_TRUE(window->checked(button));
      painter.drawImage(x, 0, preview->grab().toImage());
      x += preview->width() + 10;
    }
    painter.end();
    QDir().mkpath(VELLUMARK_SCREENSHOT_DIR);
    sheets.save(QString(VELLUMARK_SCREENSHOT_DIR) + "/layout_placements.png");
    // The last, centred copy: its middle is the sheet's middle.
    EXPECT_NEAR(app.state.copyLeft, (595 - 144) / 2.0, 3);
    EXPECT_NEAR(app.state.copyTop, (842 - 144) / 2.0, 3);
    window->closeBox();
  });
  app::RunMainWindow(app);
}

// The two page dialogs over the main window, as the user opens them from the menus.
TEST(QtLayout, ThePageDialogsShowTheirFields) {
  test::TempDir root;
  test::MakeInstallationFolders(root);
  QtUi ui;
  app::App app(ui);
  qt_test::UseInstallation(app, root);
  std::string area, widthHint;
  Later([&] {
    QtWindow* main = TopWindow();
    ASSERT_NE(main, nullptr);
    Later([&] {
      QtWindow* dialog = TopWindow();
      ASSERT_NE(dialog, nullptr);
      area = dialog->text(layout::margins_dialog::kArea);
      SaveScreenshot(dialog, "margins_dialog.png");
      dialog->closeBox();
    });
    app::RunMarginsDialog(app, *main);
    Later([&] {
      QtWindow* dialog = TopWindow();
      ASSERT_NE(dialog, nullptr);
      widthHint = dialog->text(layout::custom_paper_dialog::kWidthHint);
      SaveScreenshot(dialog, "custom_paper_dialog.png");
      dialog->closeBox();
    });
    app::RunCustomPaperDialog(app, *main);
    main->closeBox();
  });
  app::RunMainWindow(app);
  EXPECT_EQ(area, "200.77 x 287.87");
  EXPECT_EQ(widthHint, "(63...215.9)");
}

}  // namespace
}  // namespace vm::ui
