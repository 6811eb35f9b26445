/*
 * Turns the image library's error codes into message text and shows it, with an error or warning
 * icon, through the target's message box. CheckLibraryError shows only the first queued error,
 * then reads the queue until it is empty, so the next check starts fresh.
 */
#include "image/library_errors.h"

#include <IL/il.h>

#include <array>
#include <cstdio>

#include "platform/ui.h"

namespace vm::image {

namespace {

struct LibraryErrorRow {
  unsigned code;
  const char* text;
};

// Some texts keep a trailing blank: that is how the program has always shown them.
constexpr std::array<LibraryErrorRow, 27> kLibraryErrors = {{
    {0x0000, ""},
    {0x0501, "INVALID ENUM"},
    {0x0502, "OUT OF MEMORY"},
    {0x0503, "FORMAT NOT SUPPORTED"},
    {0x0504, "INTERNAL ERROR"},
    {0x0505, "INVALID VALUE"},
    {0x0506, "ILLEGAL OPERATION"},
    {0x0507, "ILLEGAL FILE VALUE"},
    {0x0508, "INVALID FILE HEADER"},
    {0x0509, "INVALID PARAMATER"},
    {0x050A, "UNABLE TO OPEN FILE"},
    {0x050B, "INVALID EXTENSION"},
    {0x050C, "FILE ALREADY EXISTS"},
    {0x050D, "OUT FORMAT SAME"},
    {0x050E, "STACK OVERFLOW "},
    {0x050F, "STACK UNDERFLOW"},
    {0x0510, "INVALID CONVERSION"},
    {0x0511, "BAD DIMENSIONS"},
    {0x0512, "FILE READ ERROR "},  // the library's write error shares this code
    {0x05E1, "LIB GIF ERROR"},
    {0x05E2, "LIB JPEG ERROR"},
    {0x05E3, "LIB PNG ERROR"},
    {0x05E4, "LIB TIFF ERROR"},
    {0x05E5, "LIB MNG ERROR"},
    {0x05E6, "LIB JP2 ERROR"},
    {0x05E7, "LIB EXR ERROR"},
    {0x05FF, "UNKNOWN ERROR"},
}};

// The queue is emptied with a bound, in case a broken library keeps answering.
constexpr int kMostQueuedErrors = 200;

// When the target has no user interface, the message is dropped without notice.
void Show(const MessageTarget& target, const std::string& text, ui::MessageIcon icon) {
  if (target.ui != nullptr) {
    target.ui->messageBox(text, target.caption, icon, ui::MessageButtons::Ok);
  }
}

}  // namespace

// A code missing from the table comes back as "Error " plus upper-case hex, so 0x1234 gives "Error
// 1234"; code 0 gives empty text.
std::string LibraryErrorText(unsigned code) {
  for (const LibraryErrorRow& row : kLibraryErrors) {
    if (row.code == code) return row.text;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", code);
  return std::string("Error ") + hex;
}

std::string ErrorText() { return LibraryErrorText(ilGetError()); }

// Returns 1 when the first code read gave text, which was then shown, and 0 when it gave empty
// text (code 0).
int CheckLibraryError(const MessageTarget& target) {
  const std::string text = ErrorText();
  if (!text.empty()) Show(target, text, ui::MessageIcon::Error);
  for (int read = 0; read < kMostQueuedErrors; ++read) {
    if (ilGetError() == IL_NO_ERROR) break;
  }
  return text.empty() ? 0 : 1;
}

void ShowLoaderError(const MessageTarget& target, const std::string& text) {
  Show(target, text, ui::MessageIcon::Error);
}

void ShowLoaderWarning(const MessageTarget& target, const std::string& text) {
  Show(target, text, ui::MessageIcon::Warning);
}

}  // namespace vm::image
