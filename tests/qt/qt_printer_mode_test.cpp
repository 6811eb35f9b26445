// The printer-mode dialog as Qt shows it: the stored choice underlined, and the keyboard choosing
// a button as a click does. The screenshot is kept for the documentation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "printer/printer_mode_dialog.h"
#include "qt/qt_test_helpers.h"
#include "support/test_support.h"
#include "text/ui_text_table.h"

namespace vm::ui {
namespace {

using namespace printer::printer_mode_dialog;
using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

// A key pressed and let go on the widget that has the focus.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The window manager has made `window` the active one, where the keyboard goes.
bool BecomesActive(QWidget* window) {
  QElapsedTimer clock;
  clock.start();
  while (!window->isActiveWindow() && clock.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return window->isActiveWindow();
}

TEST(QtPrinterMode, ShowsTheStoredChoiceUnderlinedAndTakesTheKeyboard) {
  test::TempDir root;
  test::MakeFolder(root.file("user"));
  test::MakeFolder(root.file("shared"));
  QtUi ui;
  const settings::SettingsFiles files{root.file("user"), root.file("shared"), &ui};
  text::UiTextTable texts;
  text::InstallDefaultTexts(texts);
  text::ConvertLineBreaks(texts);
  settings::WriteSharedSetting(files, "Active", "Print Set", "on");

  std::vector<std::string> sent;
  printer::PrinterModeDialogInputs inputs;
  inputs.send = [&](std::span<const std::uint8_t> bytes) {
    sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  };
  inputs.sleep = [](std::chrono::milliseconds) {};

  // Space on the focused "Driver On" button, then, at the next opening, Enter on "Driver Off".
  struct Opening {
    int button;
    int key;
    bool offUnderlined;  // as the dialog opens
    const char* screenshot;
  };
  const Opening openings[] = {
      {kDriverOn, Qt::Key_Space, true, "printer_mode_dialog.png"},
      {kDriverOff, Qt::Key_Return, false, nullptr},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.button);
    bool offUnderlined = !o.offUnderlined, onUnderlined = o.offUnderlined;
    Later([&] {
      QtWindow* dialog = TopWindow();
      ASSERT_NE(dialog, nullptr);
      offUnderlined = dialog->control(kDriverOff)->font().underline();
      onUnderlined = dialog->control(kDriverOn)->font().underline();
      if (o.screenshot != nullptr) SaveScreenshot(dialog, o.screenshot);
      EXPECT_TRUE(BecomesActive(dialog));
      QWidget* button = dialog->control(o.button);
      button->setFocus();
      PressKey(button, o.key);
      // A key that missed the button leaves the dialog open; close it so the test ends.
      if (TopWindow() == dialog) dialog->closeBox();
    });
    EXPECT_EQ(printer::RunPrinterModeDialog(ui, texts, files, inputs),
              o.button == kDriverOff ? printer::DriverSetting::Off : printer::DriverSetting::On);
    EXPECT_EQ(offUnderlined, o.offUnderlined);
    EXPECT_EQ(onUnderlined, !o.offUnderlined);
  }
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("=ON\r\n"), std::string::npos);
  EXPECT_NE(sent[1].find("=OFF\r\n"), std::string::npos);
  EXPECT_EQ(settings::ReadSharedSetting(files, "Active", "Print Set"), "on");
}

}  // namespace
}  // namespace vm::ui
