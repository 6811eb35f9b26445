// The background swatches of the preview: a column of colour buttons and the checkerboard.
#pragma once

#include <array>
#include <optional>

#include "platform/pixel_buffer.h"

namespace vm::app {

inline constexpr int kSwatchCount = 17;
inline constexpr int kCheckerboardIndex = 17;  // the last swatch shows the checkerboard

struct Swatch {
  int index;      // background index 1..17
  int buttonId;   // control id of its button
  const char* bitmap;  // name of its picture, "#123" .. "#138", "#122"
  ui::Rgb colour;      // unused for the checkerboard
};

// By background index: kSwatches[k - 1] is index k.
extern const std::array<Swatch, kSwatchCount> kSwatches;

// The buttons from the top of the column down.
extern const std::array<int, kSwatchCount> kSwatchColumnOrder;

inline constexpr int kSwatchColumnX = 672;   // pixels
inline constexpr int kSwatchColumnTop = 2;   // pixels
inline constexpr int kSwatchPitch = 22;      // pixels from one swatch to the next
inline constexpr int kSwatchSize = 20;       // pixels, square
inline constexpr int kCheckerSwatchHeight = 50;  // pixels, the last, taller button

inline constexpr int kCheckerSquare = 8;  // pixels
inline constexpr ui::Rgb kCheckerLight{255, 255, 255};
inline constexpr ui::Rgb kCheckerDark{204, 204, 204};

// The swatch of a button, nullopt for any other control.
std::optional<Swatch> SwatchOfButton(int buttonId);

// Fills the whole buffer with 8 x 8 squares, white and grey alternating, each row of squares
// starting with the other colour than the row above.
void DrawCheckerboard(ui::PixelBuffer& buffer);

// A background of the given size for background index k (1..17).
ui::PixelBuffer MakeBackground(int index, int width, int height);

}  // namespace vm::app
