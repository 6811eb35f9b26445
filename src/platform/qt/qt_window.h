// A window of the Qt backend: a dialog (or, for the main window, a plain top-level window) whose widgets are made from a control table, with every
// user action routed to the window's one handler.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QMenu;
class QMenuBar;
class QTimer;
class QWidget;

namespace vm::ui {

class QtWindow : public QDialog, public Window {
 public:
  QtWindow(const WindowForm& form, const Handler& handler, QWidget* parent);

  // Window
  Rect geometry() const override;
  void setGeometry(const Rect& rect) override;
  std::string title() const override;
  void setTitle(const std::string& title) override;
  std::string text(int id) const override;
  void setText(int id, const std::string& text) override;
  bool checked(int id) const override;
  void setChecked(int id, bool on) override;
  bool enabled(int id) const override;
  void enable(int id, bool on) override;
  void clearItems(int id) override;
  void addItem(int id, const std::string& item) override;
  std::vector<std::string> items(int id) const override;
  int selection(int id) const override;
  void select(int id, int index) override;
  void setRange(int id, int minimum, int maximum) override;
  int position(int id) const override;
  void setPosition(int id, int position) override;
  int focus() const override;
  void setFocus(int id) override;
  bool menuItemEnabled(int id) const override;
  void enableMenuItem(int id, bool on) override;
  void setMenus(const std::vector<Menu>& menus) override;
  void setPicture(int id, const PixelBuffer& pixels) override;
  Rect controlRect(int id) const override;
  void setControlRect(int id, const Rect& rect) override;
  void setFont(int id, const FontSpec& font) override;
  void setBarColour(int id, Rgb colour) override;
  void setDecimals(int id, int decimals) override;
  void startTimer(int timerId, int periodMs) override;
  void stopTimer(int timerId) override;
  void close(int result) override;

  void send(const Event& event);
  // The user's close box: the handler hears Close, then the window ends with result 0.
  void closeBox();
  bool isClosed() const { return closed_; }
  bool isMainWindow() const { return mainWindow_; }
  // The widget made for a control: for a check box or option button with a wrapped caption, the
  // box holding the button and its caption.
  QWidget* control(int id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Marks the program's own changes to controls so that Qt's change signals are not passed on
  // as the user's actions.
  class Quiet {
   public:
    explicit Quiet(QtWindow& window) : window_(window), was_(window.quiet_) {
      window.quiet_ = true;
    }
    ~Quiet() { window_.quiet_ = was_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    QtWindow& window_;
    bool was_;
  };

  void build(const WindowForm& form);
  QWidget* makeControl(const WindowForm& form, const ControlRow& row, QWidget* parent);
  void place(int id, const Rect& rect);
  void placeStatusLines();
  ControlKind kindOf(int id) const;
  QAbstractButton* buttonOf(int id) const;
  // Height of the menu bar over a window `width` pixels wide, as the window's layout gives it.
  int menuBarHeight(int width) const;
  // Sizes the whole window to the client size the program last set, plus the menu bar.
  void applyClientSize();

  Handler handler_;
  QWidget* content_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::vector<QMenu*> menus_;
  std::map<int, QPointer<QWidget>> controls_;
  std::map<int, ControlKind> kinds_;
  std::map<int, unsigned> styles_;
  std::map<int, Rect> rects_;              // where the program put each control
  std::map<int, std::string> texts_;       // captions of controls that show none
  std::map<int, QButtonGroup*> groups_;  // option-button group by its first id
  std::map<int, QAction*> actions_;
  std::map<int, QTimer*> timers_;
  std::vector<int> statusLines_;
  QSize clientSize_;  // pixels, as the program last set it
  int defaultButton_ = 0;
  bool resizable_ = false;
  bool mainWindow_ = false;  // the program's main window: not modal, Escape does nothing
  bool applyingSize_ = false;   // set while the window resizes itself
  bool geometrySet_ = false;    // the handler called setGeometry while hearing Size
  bool active_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool quiet_ = false;  // set while the program itself changes a control
};

}  // namespace vm::ui
