// What vellumark-print makes of a loaded picture: the JSON description, the toner planes as PGM
// files, the preview as a PNG file and the print job. Files appear whole or not at all, and only
// a regular file is ever replaced.
#pragma once

#include <string>

#include "app/app.h"
#include "colour/plane_conversion.h"
#include "job/job_writer.h"
#include "platform/pixel_buffer.h"

namespace vm::cli {

// One line of JSON: the picture, its print size and orientation, the sheet and the copies, the
// colour mode, as the main window has them now.
std::string InfoJson(const app::App& app, const ui::Window& window, const std::string& file);

// The four planes' file names in their order: cyan, magenta, yellow, then white or black.
struct PlaneFileNames {
  const char* names[4];
};
PlaneFileNames PlaneFileNamesFor(bool blackMode);

// Converts the grid to toner planes, a band of rows at a time, and writes them as 8-bit binary
// PGM files into `folder`, made with its parents when missing. The four files are renamed into
// place only after all four were written. Empty on success, else the reason.
std::string WritePlaneFiles(colour::InkGrid& grid, const colour::PlaneOptions& options,
                            const std::string& folder, const colour::RowProgress& progress);

// Writes the preview picture as a PNG file. Empty on success, else the reason.
std::string WritePreviewFile(const ui::PixelBuffer& preview, const std::string& path);

// Writes the job as the printer receives it: head, image data, tail and the end-of-job byte.
// Empty on success, else the reason.
std::string WriteJobFile(const job::JobPieces& job, const std::string& path);

// Empty when a new file may take `path`'s place: nothing or a regular file is there. Otherwise
// the reason, since renaming over it would replace a folder, a device, a pipe or a link.
std::string RefuseToReplace(const std::string& path);

// A text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vm::cli
