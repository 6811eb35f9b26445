// The backend that runs windows modally and shows the system's standard dialogs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace vm::ui {

enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileFilter {
  std::string name;     // what the user reads, e.g. "Pictures"
  std::string pattern;  // blank-separated patterns, e.g. "*.png *.jpg"
};

struct FileDialogForm {
  std::string title;
  std::string folder;    // folder shown first, empty for the backend's choice
  std::string fileName;  // proposed file name (save dialogs)
  std::vector<FileFilter> filters;
  // Added to a typed name that has no extension, without the dot; a save dialog asks before
  // replacing the file the whole name gives.
  std::string defaultExtension;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Builds the window from its table, sends Init, and runs it until Window::close; returns the
  // result given to close (0 when the user closed it by other means).
  virtual int runModal(const WindowForm& form, const Handler& handler) = 0;

  virtual MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                   MessageIcon icon, MessageButtons buttons) = 0;

  virtual std::optional<std::string> openFileDialog(const FileDialogForm& form) = 0;
  virtual std::optional<std::string> saveFileDialog(const FileDialogForm& form) = 0;

  // Size of the desktop in pixels, for centring windows.
  virtual Rect desktop() const = 0;

  // Lets the window repaint during a long loop on the one UI thread.
  virtual void processEvents() = 0;

  // The wait cursor over the program's windows while `on`.
  virtual void setBusyCursor(bool on) = 0;

  // Opens a document with the desktop's default handler for its type. False when the desktop
  // has no handler to hand it to.
  virtual bool openDocument(const std::string& path) = 0;

  // The program was asked to end (SIGTERM, SIGINT) and its windows are closing: long work that
  // can stop cleanly, such as a job going to the printer, stops.
  virtual bool quitRequested() const { return false; }
};

}  // namespace vm::ui
