// The Qt backend of the window layer.
#pragma once

#include <vector>

#include "platform/ui.h"

class QSocketNotifier;

namespace vm::ui {

class QtWindow;

class QtUi : public Ui {
 public:
  QtUi();
  ~QtUi() override;

  int runModal(const WindowForm& form, const Handler& handler) override;
  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons) override;
  std::optional<std::string> openFileDialog(const FileDialogForm& form) override;
  std::optional<std::string> saveFileDialog(const FileDialogForm& form) override;
  void processEvents() override;
  Rect desktop() const override;
  void setBusyCursor(bool on) override;
  bool openDocument(const std::string& path) override;

  // SIGTERM and SIGINT close the open windows, innermost first, as their close boxes do, so the
  // program ends through its ordinary shut-down.
  void closeOnTerminationSignals();
  bool quitRequested() const override { return quitting_; }

 private:
  // Runs the window until it closes and returns its result.
  int runLoop(QtWindow& window);
  void quit();
  void closeTopWindow();

  std::vector<QtWindow*> open_;
  bool quitting_ = false;
  bool busy_ = false;  // the wait cursor is on Qt's override-cursor stack
  QSocketNotifier* signalNotifier_ = nullptr;
};

}  // namespace vm::ui
