// The window layer of vellumark-print: the headless backend, with what a window would show on
// screen going to standard error instead. Message boxes print their text on one line; the main
// window's progress bar and status line become one line that updates in place on a terminal.
#pragma once

#include <cstdio>
#include <utility>
#include <string>
#include <vector>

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

// One picture's work as one percentage that only goes forward. Each step that runs has a share
// of 0 to 100 by its weight; the window's bar moves the percentage inside the current share.
// The bar restarts for each part of a step (loading, converting, the preview), so each run of
// it takes half of what is left of the share: forward every time, never past the share.
class OverallProgress {
 public:
  enum class Step { Opening, Planes, Job, Sending };

  // The steps this picture goes through, in order; the percentage starts again at 0.
  void plan(const std::vector<Step>& steps);
  // The step starts: the percentage is at least the start of its share.
  void enter(Step step);
  // The window's bar at `bar` (0 to 100): the overall percentage.
  int update(int bar);
  int percent() const { return static_cast<int>(current_); }

 private:
  std::vector<Step> steps_;
  double shareFrom_ = 0, shareTo_ = 100;
  double runFrom_ = 0, runTo_ = 50;
  double current_ = 0;
  int lastBar_ = 0;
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
  OverallProgress& overall() { return overall_; }

  // While held, the window's message boxes are kept for the caller instead of printed, so a
  // failure can be told in one line with its reason.
  void holdMessages(bool on) { holding_ = on; }
  // The held texts, each on one line, and forgets them.
  std::vector<std::string> takeHeldMessages();
  // Prints the held messages as they would have printed unheld, and forgets them.
  void printHeldMessages();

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
  OverallProgress overall_;
  bool holding_ = false;
  struct Held {
    std::string line;
    bool alwaysShown;  // a warning or an error, which --quiet does not silence
  };
  std::vector<Held> held_;
  void print(const std::string& line, bool alwaysShown);
};

}  // namespace vm::cli
