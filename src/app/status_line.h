// The status line of the main window: one UI text at a time telling what the program is doing.
#pragma once

#include "app/app.h"

namespace vm::app {

// The UI text slots of the status line.
enum StatusText {
  kStatusNoFile = 32,              // a recent file could not be loaded
  kStatusCancelled = 33,           // the user cancelled loading
  kStatusLoadAndConvert = 34,      // a picture is being loaded
  kStatusUnsuitableFile = 35,      // a file could not be loaded
  kStatusLoaded = 36,              // a picture was loaded
  kStatusBackgroundRemoval = 37,   // the background-removal step of the conversion
  kStatusConversionProgress = 38,  // at start, and while a picture is converted
  kStatusCreatingPrint = 39,       // the print job is being written
  kStatusPrinting = 40,            // the job is being handed to the spooler
  kStatusSentToPrinter = 41,       // the spooler accepted the job
  kStatusPrintFailed = 202,        // the print queue did not take the job
};

// Writes the text into the status line of the open main window; nothing without one.
void SetStatus(App& app, int slot);

}  // namespace vm::app
