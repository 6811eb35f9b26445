// Posterisation: a pixel is reduced to one dominant ink and at most one partner at a few fixed
// levels. Printing and the preview share these operations.
#pragma once

#include <cstdint>

namespace vm::colour {

struct PosteriseOptions {
  int crop = 0;       // inks below it are dropped
  int blackCrop = 0;  // black mode: all three inks above it make the pixel black
  int boundary = 0;   // two-level boundary; 0 when two-level colour is off
  int low = 0;        // the value a dominant ink at or below the boundary takes
  int colours = 0;    // 1 to 4 choose a level table; anything else leaves the pair as it is
  int full = 255;     // full strength: 255 when printing, 255 or 200 on the preview
};

void PosteriseBlackMode(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y, std::uint8_t& k,
                        const PosteriseOptions& options);
void PosteriseWhiteMode(std::uint8_t& c, std::uint8_t& m, std::uint8_t& y,
                        const PosteriseOptions& options);

}  // namespace vm::colour
