/*
 * Turns the headless window layer into console output. Message box text is flattened to one line
 * and either printed to standard error or held for the caller. processEvents reads the main
 * window's progress bar and status line and redraws one progress line from them. OverallProgress
 * folds the bar's repeated restarts into one forward-only percentage over the planned steps, so
 * plan comes first, then enter for each step, then update. report and print clear the progress
 * line before writing, so a message never lands in the middle of it.
 */
#include "cli/console_ui.h"

#include <algorithm>
#include <string_view>

#include "app/main_window_ids.h"

namespace vm::cli {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
// ASCII only: bytes outside A-Z, a-z and 0-9 count as neither letters nor digits.
bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || IsUpper(c) || (c >= '0' && c <= '9');
}

// Only spaces and tabs are trimmed; a text of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t start = 0; start < text.size();) {
    // A text with no line break left gives npos, which min turns into the text's end.
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view part = Trimmed(std::string_view(text).substr(start, end - start));
    if (!part.empty()) {
      if (!line.empty()) {
        // "Cannot open\nCheck the path" gives "Cannot open. Check the path"; "Done.\nNext" gives
        // "Done. Next", since '.' is not a letter or digit. Blank lines and the empty piece
        // between '\r' and '\n' are skipped.
        line += IsLetterOrDigit(line.back()) && IsUpper(part.front()) ? ". " : " ";
      }
      line += part;
    }
    // One past the break; past the end, this stops the loop.
    start = end + 1;
  }
  return line;
}

namespace {

int StepWeight(OverallProgress::Step step) {
  // Opening loads, converts and previews the picture: the most work of a picture's run.
  return step == OverallProgress::Step::Opening ? 2 : 1;
}

}  // namespace

// The first run of the bar before any enter covers 0 to 50, half of the whole.
void OverallProgress::plan(const std::vector<Step>& steps) {
  steps_ = steps;
  current_ = 0;
  shareFrom_ = runFrom_ = 0;
  shareTo_ = 100;
  runTo_ = 50;
  lastBar_ = 0;
}

void OverallProgress::enter(Step step) {
  int total = 0, before = 0;
  bool found = false;
  for (Step planned : steps_) {
    if (planned == step) found = true;
    if (!found) before += StepWeight(planned);
    total += StepWeight(planned);
  }
  // With {Opening, Planes, Sending} the weights are 2, 1 and 1, so the total is 4. enter(Planes)
  // has 2 before it, which gives a share of 50 to 75 and a first run of 50 to 62.5.
  if (!found || total == 0) return;  // a step not planned leaves the share where it was
  // The max keeps the percentage from going back when a step comes again or an earlier one is
  // entered.
  shareFrom_ = std::max(current_, 100.0 * before / total);
  shareTo_ = std::max(shareFrom_, 100.0 * (before + StepWeight(step)) / total);
  current_ = shareFrom_;
  runFrom_ = current_;
  runTo_ = runFrom_ + (shareTo_ - runFrom_) / 2;
  lastBar_ = 0;
}

int OverallProgress::update(int bar) {
  bar = std::clamp(bar, 0, 100);
  // A bar lower than its last reading has restarted, so a new run starts at the current
  // percentage. In a 50 to 75 share after a run that ended at 62.5, the next run covers 62.5 to
  // 68.75, and a bar at 10 gives 63.125, shown as 63.
  if (bar < lastBar_) {
    runFrom_ = current_;
    runTo_ = runFrom_ + (shareTo_ - runFrom_) / 2;
  }
  lastBar_ = bar;
  current_ = std::max(current_, runFrom_ + (runTo_ - runFrom_) * bar / 100.0);
  return percent();
}

ProgressLine::ProgressLine(std::FILE* stream, bool shown) : stream_(stream), shown_(shown) {}

void ProgressLine::show(const std::string& name, const std::string& stage, int percent) {
  if (!shown_) return;
  std::string line = name + ": " + stage;
  if (percent > 0) line += " " + std::to_string(percent) + "%";
  // Comparing the whole text skips the rewrite when events repeat with nothing new.
  if (line == last_) return;
  last_ = line;
  // Back to the start of the line and wipe it, so a shorter line leaves nothing behind.
  std::fprintf(stream_, "\r\033[K%s", line.c_str());
  std::fflush(stream_);
}

void ProgressLine::clear() {
  // With nothing on the line there is nothing to wipe, so a message right after another prints no
  // escape codes.
  if (!shown_ || last_.empty()) return;
  std::fprintf(stream_, "\r\033[K");
  std::fflush(stream_);
  last_.clear();
}

// "<<<<< Loading >>>>>" gives "Loading"; the start drops '<' and blanks, the end drops '>' and
// blanks.
std::string PlainStatus(const std::string& statusText) {
  const std::size_t first = statusText.find_first_not_of("< ");
  if (first == std::string::npos) return "";
  const std::size_t last = statusText.find_last_not_of("> ");
  return statusText.substr(first, last - first + 1);
}

void ConsoleUi::report(const std::string& text) {
  progress_.clear();
  std::fprintf(stderr, "vellumark-print: %s\n", text.c_str());
  std::fflush(stderr);
}

void ConsoleUi::note(const std::string& text) {
  if (!quiet_) report(text);
}

ui::MessageAnswer ConsoleUi::messageBox(const std::string& text, const std::string& caption,
                                        ui::MessageIcon icon, ui::MessageButtons buttons) {
  // Notes for the window's user stay quiet with --quiet; warnings and errors always show.
  const bool alwaysShown = icon == ui::MessageIcon::Error || icon == ui::MessageIcon::Warning;
  if (holding_) {
    held_.push_back({OneLine(text), alwaysShown});
  } else {
    print(OneLine(text), alwaysShown);
  }
  // The answer still comes from the headless base, after the text is printed or held.
  return HeadlessUi::messageBox(text, caption, icon, buttons);
}

void ConsoleUi::print(const std::string& line, bool alwaysShown) {
  if (quiet_ && !alwaysShown) return;
  progress_.clear();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::vector<std::string> ConsoleUi::takeHeldMessages() {
  std::vector<std::string> lines;
  // Only the texts are returned: the warning or error flag is dropped.
  for (const Held& held : held_) lines.push_back(held.line);
  held_.clear();
  return lines;
}

void ConsoleUi::printHeldMessages() {
  for (const Held& held : held_) print(held.line, held.alwaysShown);
  held_.clear();
}

void ConsoleUi::processEvents() {
  // The first open window is taken as the main window, and the stage set by setStage wins over its
  // status line.
  if (!progress_.shown() || openWindows().empty()) return;
  const ui::HeadlessWindow& main = *openWindows().front();
  const std::string stage = stage_.empty() ? PlainStatus(main.text(app::id::kStatusLine)) : stage_;
  progress_.show(pictureName_, stage, overall_.update(main.position(app::id::kProgressBar)));
}

}  // namespace vm::cli
