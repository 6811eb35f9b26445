// The window layer of vellumark-print: the headless backend, with what a window would show on
// screen going to standard error instead. Message boxes print their text on one line; the main
// window's progress bar and status line become one line that updates in place on a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "platform/headless_ui.h"

namespace vm::cli {

// One updating line of progress on a terminal; nothing on anything else, or when quiet.
class ProgressLine {
 public:
  ProgressLine(std::FILE* stream, bool shown);

  // "NAME: STAGE NN%", written only when it changed.
  void show(const std::string& name, const std::string& stage, int percent);
  // Wipes the line, so a message or the next picture starts on a clean line.
  void clear();
  bool shown() const { return shown_; }

 private:
  std::FILE* stream_;
  bool shown_;
  std::string last_;
};

// A message box's text as one line for a log: its lines joined, with a full stop where one
// line ended a sentence without it and the next begins another.
std::string OneLine(const std::string& text);

// A status line text without the "<<<<<" and ">>>>>" frame and the blanks around it.
std::string PlainStatus(const std::string& statusText);

class ConsoleUi : public ui::HeadlessUi {
 public:
  ConsoleUi(ProgressLine& progress, bool quiet) : progress_(progress), quiet_(quiet) {}

  // The picture the progress line names.
  void setPictureName(std::string name) { pictureName_ = std::move(name); }
  // A stage of our own (the planes, the files) in place of the status line's text.
  void setStage(std::string stage) { stage_ = std::move(stage); }

  // A line of our own on standard error: "vellumark-print: " and the text.
  void report(const std::string& text);
  // The same for what went well, which --quiet leaves out.
  void note(const std::string& text);

  ui::MessageAnswer messageBox(const std::string& text, const std::string& caption,
                               ui::MessageIcon icon, ui::MessageButtons buttons) override;
  void processEvents() override;

 private:
  ProgressLine& progress_;
  bool quiet_;
  std::string pictureName_, stage_;
};

}  // namespace vm::cli
