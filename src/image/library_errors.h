// The decoding library's error codes as the texts the user reads, and the check that shows them.
#pragma once

#include <string>

namespace vm::ui {
class Ui;
}

namespace vm::image {

// The text of one library error code: empty for no error, "Error " and the code in upper-case
// hexadecimal for a code the table does not know.
std::string LibraryErrorText(unsigned code);

// Takes one pending error code from the library and returns its text (empty for none).
std::string ErrorText();

// Where library messages go: a message box with the product name as its title. A null ui shows
// nothing (tools and benchmarks) but still reports what it would have shown.
struct MessageTarget {
  ui::Ui* ui = nullptr;
  std::string caption;
};

// Shows the pending library error, if any, then empties the library's error queue. Returns 1 when
// a message was shown, else 0.
int CheckLibraryError(const MessageTarget& target);

// A message of the loader itself, with the given icon.
void ShowLoaderError(const MessageTarget& target, const std::string& text);
void ShowLoaderWarning(const MessageTarget& target, const std::string& text);

}  // namespace vm::image
