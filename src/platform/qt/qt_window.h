// A window of the Qt backend: a dialog whose widgets are made from a control table, with every
// user action routed to the window's one handler.
#pragma once

#include <QDialog>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

class QAction;
class QButtonGroup;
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
  void startTimer(int timerId, int periodMs) override;
  void stopTimer(int timerId) override;
  void close(int result) override;

  void send(const Event& event);
  // The user's close box: the handler hears Close, then the window ends with result 0.
  void closeBox();
  bool isClosed() const { return closed_; }
  QWidget* control(int id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build(const WindowForm& form);
  QWidget* makeControl(const WindowForm& form, const ControlRow& row, QWidget* parent);
  ControlKind kindOf(int id) const;

  Handler handler_;
  QWidget* content_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::map<int, QPointer<QWidget>> controls_;
  std::map<int, ControlKind> kinds_;
  std::map<int, unsigned> styles_;
  std::map<int, QButtonGroup*> groups_;  // option-button group by its first id
  std::map<int, QAction*> actions_;
  std::map<int, QTimer*> timers_;
  int defaultButton_ = 0;
  bool closed_ = false;
  bool quiet_ = false;  // set while the program itself changes a control
};

}  // namespace vm::ui
