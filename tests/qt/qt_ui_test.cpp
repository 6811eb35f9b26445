// The Qt backend, offscreen: widgets made from a control table, events reaching the handler,
// message boxes, and the main window as the user sees it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <csignal>
#include <functional>
#include <vector>

#include "app/about_box.h"
#include "app/app.h"
#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_window.h"
#include "qt/qt_test_helpers.h"
#include "settings/settings_files.h"
#include "support/test_support.h"
#include "text/language_dialog.h"
#include "text/units_dialog.h"

namespace vm::ui {
namespace {

using qt_test::Later;
using qt_test::SaveScreenshot;
using qt_test::TopWindow;

// A gtest global environment that makes the one QApplication before the first test and deletes it
// after the last, so every test in this binary shares it and can create widgets.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static because QApplication keeps references to argc and argv, which must stay valid for its
    // whole lifetime.
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete application_; }

 private:
  QApplication* application_ = nullptr;
};

// Registering during static initialisation installs the environment before the tests run; gtest
// owns the object, and the variable exists only for this side effect.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A window with one control of each kind: the check box takes its caption from slot 6, the two
// radio buttons form one group starting at "A", the list sorts its items, and the text box accepts
// only digits.
WindowForm SampleForm() {
  WindowForm form;
  form.title = "Sample";
  form.width = 300;
  form.height = 200;
  // Turns a slot number into a caption, so the check box with slot 6 shows "slot 6".
  form.slotText = [](int slot) { return "slot " + std::to_string(slot); };
  form.controls = {
      {ControlKind::CheckBox, 10, 6, "", 10, 10, 120, 20, 0},
      {ControlKind::RadioButton, 20, kNoSlot, "A", 10, 40, 60, 20, style::kGroupStart},
      {ControlKind::RadioButton, 21, kNoSlot, "B", 80, 40, 60, 20, 0},
      {ControlKind::DropDownList, 30, kNoSlot, "", 10, 70, 150, 24, style::kSorted},
      {ControlKind::TextBox, 40, kNoSlot, "1", 10, 100, 60, 22, style::kDigitsOnly},
      {ControlKind::PushButton, 50, kNoSlot, "Close", 200, 160, 80, 28, 0},
  };
  return form;
}

TEST(QtUi, ControlsComeFromTheTableAndUserActionsReachTheHandler) {
  QtUi ui;
  std::vector<std::pair<EventKind, int>> events;
  const Handler handler = [&](Window& w, const Event& event) {
    events.emplace_back(event.kind, event.id);
    // runModal blocks in its own loop, so the user's actions are queued with Later and run after
    // the window shows; the list is filled first so the sorting can be checked.
    if (event.kind == EventKind::Init) {
      for (const char* item : {"pear", "Apple", "fig"}) w.addItem(30, item);
      Later([] {
        QtWindow* window = TopWindow();
        ASSERT_NE(window, nullptr);
        static_cast<QAbstractButton*>(window->control(10))->click();
        // Clicking "B" after "A" must clear "A", because the two are in one group.
        static_cast<QAbstractButton*>(window->control(20))->click();
        static_cast<QAbstractButton*>(window->control(21))->click();
        auto* edit = static_cast<QLineEdit*>(window->control(40));
        edit->setFocus();
        edit->selectAll();
        // selectAll makes the first accepted key replace the initial "1"; "x" is refused, so the
        // box reads "4" and then "42".
        for (const char key : std::string("4x2")) {  // the letter is refused as it is typed
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(key)));
          QApplication::sendEvent(edit, &press);
        }
        static_cast<QAbstractButton*>(window->control(50))->click();
      });
    }
    // The click on 50 is the last queued action, so every earlier action has already happened when
    // the handler reads the state through Window.
    if (event.kind == EventKind::Click && event.id == 50) {
      EXPECT_EQ(w.text(10), "slot 6");
      EXPECT_TRUE(w.checked(10));
      EXPECT_FALSE(w.checked(20));
      EXPECT_TRUE(w.checked(21));
      EXPECT_EQ(w.items(30), (std::vector<std::string>{"Apple", "fig", "pear"}));
      // Nothing is chosen yet, so the selection is -1; index 1 in sorted order is "fig".
      EXPECT_EQ(w.selection(30), -1);
      w.select(30, 1);
      EXPECT_EQ(w.text(30), "fig");
      EXPECT_EQ(w.text(40), "42");
      // The value given to close is the one runModal returns.
      w.close(7);
    }
  };

  EXPECT_EQ(ui.runModal(SampleForm(), handler), 7);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().first, EventKind::Init);
  // The click must be the last event recorded, so close called inside the handler sends the
  // handler nothing afterwards.
  EXPECT_EQ(events.back(), std::make_pair(EventKind::Click, 50));
  const auto count = [&](EventKind kind, int id) {
    return std::count(events.begin(), events.end(), std::make_pair(kind, id));
  };
  EXPECT_EQ(count(EventKind::Click, 10), 1);
  // Two edits and not three: the refused "x" raises no TextEdited.
  EXPECT_EQ(count(EventKind::TextEdited, 40), 2);  // "4" and "42"
}

// A decimal-number box refuses letters and a second point as they are typed, and takes only the
// decimals it was given; leaving it tells the handler, so a typed number can be taken then.
TEST(QtUi, ADecimalBoxTakesDigitsAndItsDecimalsOnly) {
  QtUi ui;
  WindowForm form = SampleForm();
  form.controls.push_back(
      {ControlKind::TextBox, 41, kNoSlot, "100", 80, 100, 60, 22, style::kDecimalNumber});
  std::vector<std::pair<EventKind, int>> events;
  // Selects the whole text, then sends each character as a key press carrying that text, so the
  // first accepted key replaces what was there.
  const auto typeInto = [](QLineEdit* edit, const std::string& keys) {
    edit->setFocus();
    edit->selectAll();
    for (const char key : keys) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(key)));
      QApplication::sendEvent(edit, &press);
    }
  };
  const Handler handler = [&](Window& w, const Event& event) {
    events.emplace_back(event.kind, event.id);
    if (event.kind == EventKind::Init) {
      // Set on Init, before any typing, so the box starts out allowing one decimal place.
      w.setDecimals(41, 1);
      Later([&] {
        QtWindow* window = TopWindow();
        ASSERT_NE(window, nullptr);
        auto* edit = static_cast<QLineEdit*>(window->control(41));
        typeInto(edit, "abc");
        EXPECT_EQ(edit->text(), "100") << "letters over a selection leave the number";
        // The second point is refused, and "4" and "5" would be a second decimal, so "12.3" is
        // what stays: four edits.
        typeInto(edit, "12.3.45");
        EXPECT_EQ(edit->text(), "12.3");
        // Raising the limit to 3 while the window is open takes effect at once: "1.2345" stops at
        // "1.234", five more edits.
        window->setDecimals(41, 3);
        typeInto(edit, "1.2345");
        EXPECT_EQ(edit->text(), "1.234");
        // The offscreen window is never active, so the focus leaving is sent by hand.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // This single FocusOut must give exactly one FocusLeft, checked below.
        QApplication::sendEvent(edit, &leave);
        window->close(3);
      });
    }
  };
  EXPECT_EQ(ui.runModal(form, handler), 3);
  const auto count = [&](EventKind kind, int id) {
    return std::count(events.begin(), events.end(), std::make_pair(kind, id));
  };
  // "1", "12", "12.", "12.3", then "1", "1.", "1.2", "1.23", "1.234"
  EXPECT_EQ(count(EventKind::TextEdited, 41), 9);
  EXPECT_EQ(count(EventKind::FocusLeft, 41), 1);
}

TEST(QtUi, MessageBoxCarriesCaptionIconAndText) {
  QtUi ui;
  // The step runs inside messageBox's own loop, where the box is the active modal widget.
  Later([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Vellumark");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // Each "\r\n" in the message is shown as a plain "\n".
    EXPECT_EQ(box->text(), "Failed to write to:- \n/x/Vellumarkf.ini\nError 3 - Path not found");
    box->accept();
  });
  ui.messageBox("Failed to write to:- \r\n/x/Vellumarkf.ini\r\nError 3 - Path not found",
                "Vellumark", MessageIcon::Error, MessageButtons::Ok);
}

// A short message must not squeeze its title: the window manager puts the window icon and three
// buttons beside it, and a box sized to "INVALID VALUE" showed its title as an ellipsis.
TEST(QtUi, MessageBoxesAreWideEnoughForTheirTitle) {
  struct Case {
    const char* text;
    const char* caption;
    const char* screenshot;
  };
  const Case cases[] = {
      {"INVALID VALUE", "Vellumark", "message_box_short.png"},
      {"No.", "Vellumark could not keep the custom paper sizes", "message_box_long_title.png"},
  };
  // Worked case: a caption whose bold advance is 200 pixels needs a box at least 320 pixels wide.
  constexpr int kIconAndButtons = 120;  // the least a title bar needs beside its text
  // The title text is measured with Qt's font for this class name, made bold.
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  QtUi ui;
  for (const Case& c : cases) {
    int width = 0;
    Later([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      SaveScreenshot(box, c.screenshot);
      // Read while the box is still showing, before accept ends messageBox.
      width = box->width();
      box->accept();
    });
    ui.messageBox(c.text, c.caption, MessageIcon::Error, MessageButtons::Ok);
    const int title = QFontMetrics(titleFont).horizontalAdvance(c.caption);
    EXPECT_GE(width, title + kIconAndButtons) << c.caption;
  }
}

// Closes the modal widget showing when it is not the file dialog expected, so a failure ends.
QFileDialog* ShowingFileDialog() {
  // When some other modal widget is showing, it is closed so its loop ends, and the caller's
  // ASSERT fails instead of the test hanging.
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr && QApplication::activeModalWidget() != nullptr) {
    QApplication::activeModalWidget()->close();
  }
  return dialog;
}

TEST(QtUi, FileDialogsOfferTheFiltersAndTheProposedName) {
  vm::test::TempDir root;
  QtUi ui;
  FileDialogForm form;
  form.title = "Save Picture";
  // The dialog opens in the temporary folder with "print.png" proposed; each filter's patterns are
  // separated by semicolons.
  form.folder = root.path();
  form.fileName = "print.png";
  form.filters = {{"Pictures", "*.png;*.jpg"}, {"All files", "*.*"}};

  QStringList offered;
  Later([&] {
    QFileDialog* dialog = ShowingFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save Picture");
    offered = dialog->nameFilters();
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  // Accepting without a change returns the proposed name inside the given folder.
  EXPECT_EQ(ui.saveFileDialog(form), root.file("print.png"));
  // Each letter of an extension becomes a bracket pair so the filter ignores case, and "*.*" is
  // offered as "*", which also matches names without a point.
  EXPECT_EQ(offered, QStringList({"Pictures (*.[pP][nN][gG] *.[jJ][pP][gG])", "All files (*)"}));

  Later([&] {
    QFileDialog* dialog = ShowingFileDialog();
    ASSERT_NE(dialog, nullptr);
    offered = dialog->nameFilters();
    // Cancelling makes openFileDialog return no path.
    dialog->reject();
  });
  EXPECT_EQ(ui.openFileDialog(form), std::nullopt);
  // Names match in either case, as Linux file systems keep them; other names do not.
  const QStringList patterns = QString(offered[0]).remove("Pictures (").remove(")").split(' ');
  const auto matches = [&](const QString& name) {
    for (const QString& pattern : patterns) {
      // The wildcard conversion matches the whole name, so "holiday.jpeg" fails because of its
      // last two letters.
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
              .match(name)
              .hasMatch()) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(matches("HOLIDAY.PNG"));
  EXPECT_TRUE(matches("holiday.Jpg"));
  EXPECT_FALSE(matches("holiday.jpeg"));
  EXPECT_FALSE(matches("notes.txt"));
}

TEST(QtUi, TerminationSignalClosesNestedWindowsInnermostFirst) {
  QtUi ui;
  // From here on, SIGTERM closes the windows that are showing.
  ui.closeOnTerminationSignals();
  std::vector<std::string> closed;
  WindowForm inner = SampleForm();
  inner.title = "inner";
  WindowForm outer = SampleForm();
  outer.title = "outer";

  const Handler innerHandler = [&](Window&, const Event& event) {
    // The signal is raised from inside the inner window's loop, after it has shown.
    if (event.kind == EventKind::Init) Later([] { std::raise(SIGTERM); });
    if (event.kind == EventKind::Close) closed.push_back("inner");
  };
  const Handler outerHandler = [&](Window&, const Event& event) {
    // Opening the inner window from a step of the outer one nests its loop inside the outer's
    // loop.
    if (event.kind == EventKind::Init) Later([&] { ui.runModal(inner, innerHandler); });
    if (event.kind == EventKind::Close) closed.push_back("outer");
  };
  ui.runModal(outer, outerHandler);
  // The inner window must close first, and the outer one must close as well.
  EXPECT_EQ(closed, (std::vector<std::string>{"inner", "outer"}));
}

// Descriptors this process has open, as the kernel lists them.
int OpenDescriptorCount() {
  // Any descriptor the iteration itself opens is counted the same way on each call, so only the
  // difference between two counts matters.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST(QtUi, TerminationSignalsNeverBlockNorChangeErrnoAndLeaveNoDescriptorOpen) {
  // Counted before QtUi exists and compared after it is destroyed, so every descriptor it opened
  // must have been closed again.
  const int before = OpenDescriptorCount();
  {
    QtUi ui;
    ui.closeOnTerminationSignals();
    // Far more signals than the socket holds bytes: a blocking write would hang here.
    for (int i = 0; i < 20000; ++i) {
      // errno is set to a known value before each signal, so the check after it shows that signal
      // handling leaves errno as it was.
      errno = EINTR;
      std::raise(SIGTERM);
      ASSERT_EQ(errno, EINTR) << "after signal " << i;
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(QtUi, MainWindowInWhiteAndBlackModeAndResizedByACorner) {
  // Runs once in white mode and once in black mode, each with a fresh folder and a fresh App.
  for (const bool black : {false, true}) {
    vm::test::TempDir root;
    vm::test::MakeFolder(root.file("shared"));
    QtUi ui;
    app::App app(ui);
    app.settings = {root.file("user"), root.file("shared"), &ui};
    app.programFolder = root.path();
    text::InstallDefaultTexts(app.texts);
    text::ConvertLineBreaks(app.texts);
    // The shared "Colour Set" setting chooses the mode; "on" is black, which must disable the
    // print-white control.
    settings::WriteSharedSetting(app.settings, "ACTIVE", "Colour Set", black ? "on" : "off");

    std::string title;
    bool printWhiteEnabled = !black;
    Rect resized;
    Later([&] {
      QtWindow* window = TopWindow();
      ASSERT_NE(window, nullptr);
      title = window->windowTitle().toStdString();
      printWhiteEnabled = window->control(app::id::kPrintWhite)->isEnabled();
      SaveScreenshot(window, black ? "main_window_black.png" : "main_window_white.png");
      if (!black) {
        // The bottom-right corner dragged down to a client height of 700 pixels.
        window->resize(window->width() + 150, window->height() + 206);
        // Lets the resize and the layout take effect before the geometry is read and the
        // screenshot is taken.
        QApplication::processEvents();
        resized = window->geometry();
        SaveScreenshot(window, "main_window_resized.png");
      }
      window->closeBox();
    });
    // Closing by the window's close box is what makes RunMainWindow return kMainWindowClosed.
    EXPECT_EQ(app::RunMainWindow(app), app::kMainWindowClosed);
    EXPECT_EQ(title, "Vellumark - No File");
    EXPECT_EQ(printWhiteEnabled, !black);
    if (!black) {
      // With the 150 and 206 pixels added, these values mean the window opened with a client area
      // of 997 by 494 pixels.
      EXPECT_EQ(resized.width, 1147);
      EXPECT_EQ(resized.height, 700);
      // The preview width is recomputed from the new size.
      EXPECT_EQ(app.state.previewWidth, 440);
    }
  }
}

TEST(QtUi, AboutBoxListsTheAttachedPrinters) {
  QtUi ui;
  app::App app(ui);
  text::InstallDefaultTexts(app.texts);
  vm::test::TempDir bus;
  // The about box reads the attached printers from this temporary folder, because usbDevicesFolder
  // points at it.
  vm::test::PlugInUsbDevice(bus, "1-1", "021a", "ABC123", "07");
  app.usbDevicesFolder = bus.path();
  std::string shown;
  Later([&] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    shown = window->text(app::about_id::kText);
    SaveScreenshot(window, "about_box.png");
    window->closeBox();
  });
  app::RunAboutBox(app);
  // The heading must be followed, on the next line, by the printer's name and its serial number.
  EXPECT_NE(shown.find("Attached Printers\nZAR R711(PS) Serial ABC123"), std::string::npos) << shown;
}

TEST(QtUi, UnitAndLanguageDialogsShowTheirTextsAndStoreTheChoice) {
  vm::test::TempDir root;
  vm::test::MakeFolder(root.file("user"));
  vm::test::MakeFolder(root.file("shared"));
  QtUi ui;
  const settings::SettingsFiles files{root.file("user"), root.file("shared"), &ui};
  text::UiTextTable texts;
  text::InstallDefaultTexts(texts);
  text::ConvertLineBreaks(texts);

  Later([] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Unit Settings");
    SaveScreenshot(window, "units_dialog.png");
    // value(2) returns null when there are fewer than three radio buttons, which the ASSERT then
    // catches.
    auto* inches = qobject_cast<QRadioButton*>(window->findChildren<QRadioButton*>().value(2));
    ASSERT_NE(inches, nullptr);
    EXPECT_EQ(inches->text(), "Inches");
    inches->click();
    window->closeBox();
  });
  text::UnitSettingsDialog(ui, texts, files);
  // Closing by the close box still stores the choice made, as "I".
  EXPECT_EQ(settings::ReadUserSetting(files, "Active", "Unit"), "I");

  Later([] {
    QtWindow* window = TopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Language Selection");
    SaveScreenshot(window, "language_dialog.png");
    window->closeBox();
  });
  const text::LanguageContext context{root.path(), &files, "V711IR"};
  // Closing the language dialog by its close box makes it return false.
  EXPECT_FALSE(text::LanguageDialog(ui, texts, context));
}

}  // namespace
}  // namespace vm::ui
