// Helpers of the offscreen Qt tests: acting on the window that is showing and looking at what it
// paints.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <tuple>

#include "app/app.h"
#include "platform/qt/qt_window.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::ui::qt_test {

// The application in a test installation (test::MakeInstallationFolders): its folders, the
// built-in texts as the start-up leaves them.
inline void UseInstallation(app::App& app, const test::TempDir& root) {
  app.settings = {root.file("user"), root.file("shared"), &app.ui};
  app.programFolder = root.file("program");
  text::InstallDefaultTexts(app.texts);
  text::ConvertLineBreaks(app.texts);
}

// Runs `step` on the event loop once the window is showing.
inline void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// The window the user acts in: the open dialog, else the main window, which is not modal.
inline QtWindow* TopWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return dynamic_cast<QtWindow*>(modal);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<QtWindow*>(widget);
    if (window != nullptr && window->isVisible() && window->isMainWindow()) return window;
  }
  return nullptr;
}

// Chooses the menu item with that caption (access-key '&' included), as a click on it would.
inline bool ChooseMenuItem(QtWindow& window, const QString& caption) {
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) {
        action->trigger();
        return true;
      }
    }
  }
  return false;
}

// Saves what the user sees of a window, for a look at the layout.
inline void SaveScreenshot(QWidget* window, const char* name) {
  QApplication::processEvents();  // layouts the showing asked for are done first
  QDir().mkpath(VELLUMARK_SCREENSHOT_DIR);
  window->grab().save(QString(VELLUMARK_SCREENSHOT_DIR) + "/" + name);
}

// A press and release of the left button at `where` in the widget, as the user's click.
inline void ClickAt(QWidget* widget, QPoint where) {
  const QPointF local(where);
  const QPointF global(widget->mapToGlobal(where));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The file dropped on the middle of the widget, as from a file manager.
inline void DropFile(QWidget* target, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPointF where = target->rect().center();
  QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

inline void ClickCentre(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

// Red, green and blue of one pixel, comparable and printable in a failed expectation.
using Colour = std::tuple<int, int, int>;

inline Colour ColourAt(const QImage& image, int x, int y) {
  const QColor colour = image.pixelColor(x, y);
  return {colour.red(), colour.green(), colour.blue()};
}

}  // namespace vm::ui::qt_test
