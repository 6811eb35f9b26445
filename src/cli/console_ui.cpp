#include "cli/console_ui.h"

#include "app/main_window_ids.h"

namespace vm::cli {

namespace {

// Message texts keep the window's line ends; a terminal wants plain ones.
std::string WithPlainLineEnds(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool shown) : stream_(stream), shown_(shown) {}

void ProgressLine::show(const std::string& name, const std::string& stage, int percent) {
  if (!shown_) return;
  std::string line = name + ": " + stage;
  if (percent > 0) line += " " + std::to_string(percent) + "%";
  if (line == last_) return;
  last_ = line;
  // Back to the start of the line and wipe it, so a shorter line leaves nothing behind.
  std::fprintf(stream_, "\r\033[K%s", line.c_str());
  std::fflush(stream_);
}

void ProgressLine::clear() {
  if (!shown_ || last_.empty()) return;
  std::fprintf(stream_, "\r\033[K");
  std::fflush(stream_);
  last_.clear();
}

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

ui::MessageAnswer ConsoleUi::messageBox(const std::string& text, const std::string& caption,
                                        ui::MessageIcon icon, ui::MessageButtons buttons) {
  // Notes for the window's user stay quiet with --quiet; warnings and errors always show.
  if (!quiet_ || icon == ui::MessageIcon::Error || icon == ui::MessageIcon::Warning) {
    progress_.clear();
    std::fprintf(stderr, "%s\n", WithPlainLineEnds(text).c_str());
    std::fflush(stderr);
  }
  return HeadlessUi::messageBox(text, caption, icon, buttons);
}

void ConsoleUi::processEvents() {
  if (!progress_.shown() || openWindows().empty()) return;
  const ui::HeadlessWindow& main = *openWindows().front();
  const std::string stage = stage_.empty() ? PlainStatus(main.text(app::id::kStatusLine)) : stage_;
  progress_.show(pictureName_, stage, main.position(app::id::kProgressBar));
}

}  // namespace vm::cli
