// The headless backend: controls live in memory, every modal window is driven by a script that a
// test or a command-line tool provides, and everything shown is recorded so it can be checked.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace vm::ui {

class HeadlessUi;

// An open window of the headless backend. Besides the Window calls of the program it offers the
// user's actions, each of which changes the control as a real one would and then sends the event.
class HeadlessWindow : public Window {
 public:
  HeadlessWindow(HeadlessUi& ui, const WindowForm& form, const Handler& handler);

  // Window
  Rect geometry() const override { return geometry_; }
  void setGeometry(const Rect& rect) override { geometry_ = rect; }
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

  // The user's actions. Actions on a disabled control, a disabled menu item or a closed window do
  // nothing and return false, as a real window would ignore them.
  bool click(int id);        // check boxes toggle, option buttons select themselves
  bool doubleClick(int id);
  bool choose(int id, const std::string& item);  // select an item and confirm it
  // Replaces the text and sends TextEdited. Digits-only and decimal-number boxes refuse the
  // characters they would refuse from the keyboard, one by one; nothing taken sends nothing.
  bool type(int id, const std::string& text);
  bool pressEnter();                             // Enter with the focus where it is
  bool slide(int id, int position);
  bool spinUp(int id);
  bool spinDown(int id);
  bool chooseMenu(int id);
  bool fireTimer(int timerId);  // only a running timer fires
  bool drop(const std::vector<std::string>& paths, int id);
  bool resize(int width, int height);  // the user drags a corner to this client size
  bool closeBox();  // the window's close box
  bool deactivate();  // the user turns to another window
  bool activate();    // and back

  bool isOpen() const { return open_; }
  int result() const { return result_; }
  const WindowForm& form() const { return form_; }
  const std::vector<Menu>& menus() const { return menus_; }
  std::vector<int> runningTimers() const;
  bool hasControl(int id) const { return controls_.count(id) != 0; }
  // What a control shows: its picture (empty when none was set), font and bar colour.
  const PixelBuffer& picture(int id) const;
  FontSpec font(int id) const;
  Rgb barColour(int id) const;

 private:
  struct Control {
    ControlKind kind = ControlKind::Label;
    unsigned style = 0;
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::vector<std::string> items;
    int selection = -1;
    int minimum = 0, maximum = 100, position = 0;
    Rect rect;
    PixelBuffer picture;
    FontSpec font;
    Rgb barColour;
    int decimals = -1;
  };
  friend class HeadlessUi;

  Control* find(int id);
  const Control* find(int id) const;
  bool usable(int id) const;
  void send(const Event& event);
  // The user puts the focus on `id`; a decimal-number box losing it hears so first.
  void moveFocus(int id);

  WindowForm form_;
  Handler handler_;
  std::map<int, Control> controls_;
  std::vector<Menu> menus_;
  std::map<int, int> timers_;  // timer id -> period in ms
  Rect geometry_;
  int focus_ = 0;
  bool open_ = true;
  int result_ = 0;
};

struct RecordedMessage {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::Information;
  MessageButtons buttons = MessageButtons::Ok;
  MessageAnswer answer = MessageAnswer::Ok;
};

struct RecordedFileDialog {
  bool save = false;
  FileDialogForm form;
  std::optional<std::string> answer;
};

// A record of a window as it was when it closed.
struct RecordedWindow {
  std::string title;
  Rect geometry;
  int result = 0;
  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  std::map<int, std::vector<std::string>> items;
};

class HeadlessUi : public Ui {
 public:
  using Driver = std::function<void(HeadlessWindow&)>;

  // The next modal window is handed to `driver` after its Init event; a window without a driver
  // waiting is closed at once by its close box.
  void expectWindow(Driver driver) { drivers_.push_back(std::move(driver)); }
  // Answers for the next message boxes; without one the box is answered Ok (or Yes).
  void expectAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  // Answers for the next file dialogs; nullopt is the user's Cancel.
  void expectFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

  int runModal(const WindowForm& form, const Handler& handler) override;
  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<std::string> openFileDialog(const FileDialogForm& form) override;
  std::optional<std::string> saveFileDialog(const FileDialogForm& form) override;
  // Long work lets the window breathe here; a test may act in those moments, as a user or the
  // system would while a job is being sent.
  void processEvents() override {
    if (onProcessEvents) onProcessEvents();
  }
  std::function<void()> onProcessEvents;
  // As a termination signal would ask the program to end.
  bool quitting = false;
  bool quitRequested() const override { return quitting; }
  void setBusyCursor(bool on) override;
  bool openDocument(const std::string& path) override {
    documents_.push_back(path);
    return documentHandlerExists;
  }
  // Whether the desktop has a handler for the documents the program opens.
  bool documentHandlerExists = true;
  Rect desktop() const override { return desktop_; }
  void setDesktop(const Rect& desktop) { desktop_ = desktop; }

  const std::vector<RecordedWindow>& windows() const { return windows_; }
  const std::vector<RecordedMessage>& messages() const { return messages_; }
  const std::vector<RecordedFileDialog>& fileDialogs() const { return fileDialogs_; }
  const std::vector<std::string>& openedDocuments() const { return documents_; }
  bool busyCursor() const { return busy_; }
  int busyCursorShown() const { return busyShown_; }  // how many times the wait cursor came up
  size_t pendingDrivers() const { return drivers_.size(); }
  // The windows open right now, innermost last.
  const std::vector<HeadlessWindow*>& openWindows() const { return open_; }

 private:
  std::optional<std::string> fileDialog(bool save, const FileDialogForm& form);

  std::deque<Driver> drivers_;
  std::deque<MessageAnswer> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<RecordedWindow> windows_;
  std::vector<RecordedMessage> messages_;
  std::vector<RecordedFileDialog> fileDialogs_;
  std::vector<HeadlessWindow*> open_;
  std::vector<std::string> documents_;
  bool busy_ = false;
  int busyShown_ = 0;
  Rect desktop_{0, 0, 1920, 1080};
};

}  // namespace vm::ui
