// The program's own pictures, drawn by code at the sizes the main window binds: the logo, the
// swatch buttons, the peel-position buttons and markers, the start pictures and the icon.
#pragma once

#include <span>
#include <string_view>

#include "platform/pixel_buffer.h"

namespace vm::app {

// Every picture name DrawArtwork knows, e.g. "#103", "#142", "icon".
std::span<const std::string_view> ArtworkNames();

// The picture of a name at its bound size; an empty buffer for an unknown name. Pixels outside
// the drawing carry coverage 0 where the picture is meant to be laid over something else.
ui::PixelBuffer DrawArtwork(std::string_view name);
// The same picture drawn to fill width x height pixels (stretched, not cut); empty below 1 x 1.
ui::PixelBuffer DrawArtworkSized(std::string_view name, int width, int height);

// Lays a picture with its coverage over the target with its top left corner at (x, y) pixels,
// leaving out whatever falls outside the target.
void DrawOver(ui::PixelBuffer& target, const ui::PixelBuffer& picture, int x, int y);

}  // namespace vm::app
