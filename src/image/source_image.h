// The loaded picture: one per process, replaced by every successful load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::image {

inline constexpr int kInkBytesPerPixel = 5;  // red, green, blue, alpha, and room for a fifth plane
inline constexpr int kRgbaBytesPerPixel = 4;

struct SourceImage {
  // width x height x 5 bytes; after loading, the first width x height x 4 hold red, green, blue,
  // alpha row after row (top row first, or bottom row first when "Flip" was ticked); the rest 0.
  std::vector<std::uint8_t> inkImage;
  int width = 0, height = 0;  // pixels
  float xResolution = 300, yResolution = 300;  // dots per inch, after any fit to the page
  float fileXResolution = 300, fileYResolution = 300;  // as the file states them, or the default
  int fileKind = 0;  // 1 lossless formats, 2 JPEG, 0 anything else
  float printWidth = 0, printHeight = 0;  // natural print size, points
  std::string path;  // the file loaded, without surrounding quotes
};

}  // namespace vm::image
