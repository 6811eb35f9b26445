// The print job of the loaded picture as the main window has it set up, and the blank page:
// what the Print commands hand to the printer and what vellumark-print writes with --job.
#pragma once

#include <optional>

#include "app/app.h"
#include "job/job_writer.h"

namespace vm::app {

// What the feature blocks read from the window and the settings. A copies box holding more
// than the printer takes is set to "99" here, as the job reads it.
job::SheetFeatures SheetFeaturesFromWindow(App& app, ui::Window& window);

// The 1-based position of the media entry with that text in the order the list is filled, which
// the job's media blocks follow; 0 for a text that names none.
int MediaPosition(const App& app, const std::string& mediaText);

// Converts the picture at print resolution and writes its job, with the status line and the
// progress bar following. Nothing when no picture is loaded, when the conversion fails, or when
// the copies would make the image too big, which a message box then says.
std::optional<job::JobPieces> MakeImageJob(App& app, ui::Window& window);

// The blank page under the window's sheet settings.
job::JobPieces MakeBlankJob(App& app, ui::Window& window);

}  // namespace vm::app
