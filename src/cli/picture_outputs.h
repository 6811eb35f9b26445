// What vellumark-print makes of a loaded picture: the JSON description, the toner planes as PGM
// files and the preview as a PNG file. Files appear whole or not at all.
#pragma once

#include <string>

#include "app/app.h"
#include "colour/plane_conversion.h"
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

// A text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vm::cli
