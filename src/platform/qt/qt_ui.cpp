#include "platform/qt/qt_ui.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/qt/qt_file_filters.h"
#include "platform/qt/qt_window.h"

namespace vm::ui {

namespace {

int gSignalPipe[2] = {-1, -1};  // written by the signal handler, read on the UI thread

// Runs inside whatever the signal interrupted: it keeps that code's errno, and a full socket
// drops the byte rather than blocking (a quit is already on its way then).
void OnTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Message texts use CR LF line breaks; Qt wants plain line feeds.
QString MessageText(const std::string& text) {
  QString value = Q(text);
  value.replace("\r\n", "\n");
  return value;
}

// What a title bar holds besides its text: the window icon and the minimise, maximise and close
// buttons, with the window manager's padding.
constexpr int kTitleBarButtonsRoom = 160;

// A message box sizes itself to its text and leaves the title little room beyond its own width,
// so a short message under the window manager's buttons cut the title to an ellipsis. A spacer
// across the box's layout holds it wide enough, and the box still lays out its text to that width.
void KeepTitleWhole(QMessageBox& box) {
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);  // window managers draw titles bold more often than not
  int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsRoom;
  if (const QScreen* screen = box.screen()) {
    width = std::min(width, screen->availableGeometry().width());
  }
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) {
    box.setMinimumWidth(width);
    return;
  }
  const QMargins margins = grid->contentsMargins();
  grid->addItem(new QSpacerItem(std::max(0, width - margins.left() - margins.right()), 0,
                                QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtUi::QtUi() {
  // Control tables are laid out in pixels for a small dialog font; keep text inside its boxes.
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
}

QtUi::~QtUi() {
  setBusyCursor(false);
  if (signalNotifier_ != nullptr) {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete signalNotifier_;
    for (int& end : gSignalPipe) {
      ::close(end);
      end = -1;
    }
  }
}

void QtUi::closeOnTerminationSignals() {
  if (signalNotifier_ != nullptr) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0) return;
  signalNotifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read);
  QObject::connect(signalNotifier_, &QSocketNotifier::activated, [this] {
    // Several signals in a row ask for one quit.
    char bytes[64];
    while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int QtUi::runLoop(QtWindow& window) {
  if (!window.isMainWindow()) return window.exec();
  // QDialog::exec would make the main window modal, which window managers then show as a
  // dialog; it runs its own loop instead, shown as an ordinary window.
  QEventLoop loop;
  QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
  window.show();
  if (!window.isClosed()) loop.exec(QEventLoop::DialogExec);
  return window.result();
}

void QtUi::quit() {
  quitting_ = true;
  closeTopWindow();
}

void QtUi::closeTopWindow() {
  if (!open_.empty()) open_.back()->closeBox();
}

int QtUi::runModal(const WindowForm& form, const Handler& handler) {
  QWidget* parent = open_.empty() ? nullptr : open_.back();
  QtWindow window(form, handler, parent);
  open_.push_back(&window);
  window.send(MakeEvent(EventKind::Init));
  if (quitting_) window.closeBox();
  const int result = window.isClosed() ? window.result() : runLoop(window);
  open_.pop_back();
  // A quit that arrived while this window ran goes on to the window below it.
  if (quitting_ && !open_.empty()) {
    QTimer::singleShot(0, open_.back(), [this] { closeTopWindow(); });
  }
  return result;
}

MessageAnswer QtUi::messageBox(const std::string& text, const std::string& caption,
                               MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(open_.empty() ? nullptr : open_.back());
  box.setWindowTitle(Q(caption));
  box.setText(MessageText(text));
  switch (icon) {
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  KeepTitleWhole(box);
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      return buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
  }
}

namespace {

std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogForm& form, bool save) {
  QFileDialog dialog(parent, Q(form.title), Q(form.folder), FileDialogFilterText(form.filters));
  // The filter names already tell their patterns; the bracketed either-case forms would only
  // clutter the list.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!form.defaultExtension.empty()) dialog.setDefaultSuffix(Q(form.defaultExtension));
  if (!form.fileName.empty()) dialog.selectFile(Q(form.fileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return chosen.front().toStdString();
}

}  // namespace

std::optional<std::string> QtUi::openFileDialog(const FileDialogForm& form) {
  return RunFileDialog(open_.empty() ? nullptr : open_.back(), form, false);
}

std::optional<std::string> QtUi::saveFileDialog(const FileDialogForm& form) {
  return RunFileDialog(open_.empty() ? nullptr : open_.back(), form, true);
}

// Repaints only: a click in the middle of a long job must not start another command inside it.
void QtUi::processEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

Rect QtUi::desktop() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, 1024, 768};
  const QRect area = screen->geometry();
  return {area.x(), area.y(), area.width(), area.height()};
}

void QtUi::setBusyCursor(bool on) {
  // Qt stacks override cursors; one entry at most keeps every "off" a real restore.
  if (on == busy_) return;
  busy_ = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool QtUi::openDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Q(path)).absoluteFilePath()));
}

}  // namespace vm::ui
