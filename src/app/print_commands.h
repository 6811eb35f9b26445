// The print commands of the main window: the picture's job and the blank page sent to the chosen
// print queue, and printer commands sent the same way, with the status line and progress bar
// following and a warning when the queue does not take them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "app/app.h"

namespace vm::app {

// "Print" and "&Print": nothing without a picture.
void PrintPicture(App& app, ui::Window& window);

// "Print Blank page".
void PrintBlankPage(App& app, ui::Window& window);

// A printer command as its own raw document to the queue the printer list shows; a queue that
// does not take it gets the same warning as a job. False when it did not get through.
bool SendPrinterCommand(App& app, std::span<const std::uint8_t> command);

// SendPrinterCommand for the dialogs that switch the printer; empty where no printer is reached
// at all (no spooler and no stand-in) or none may be, so they neither send nor wait for it.
std::function<bool(std::span<const std::uint8_t>)> PrinterCommandSender(App& app);

}  // namespace vm::app
