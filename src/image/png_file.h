// Writing a picture of our own as a PNG file through the decoding library's encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm::image {

// Writes width x height pixels, 3 bytes each (red, green, blue), rows from the top, to `path`,
// replacing what is there. False when the library could not write it; the library's errors are
// taken, so none is left over for the next picture that is loaded.
bool WritePngFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb);

}  // namespace vm::image
