// The photo-like test picture written as a file, for the benchmarks that start from a file.
#pragma once

#include <IL/il.h>

#include <cstdint>
#include <string>
#include <vector>

#include "photo_like.h"

namespace vm::bench {

// Writes the 24-megapixel photo-like picture; the kind follows the name's extension. The image
// library must be started. False when the file could not be written.
inline bool WritePhotoFile(const std::string& path) {
  std::vector<std::uint8_t> rgb = PhotoLikePixels(kPhotoWidth, kPhotoHeight, 3);
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  ilTexImage(kPhotoWidth, kPhotoHeight, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
  ilEnable(IL_FILE_OVERWRITE);
  const bool saved = ilSaveImage(path.c_str());
  ilDeleteImages(1, &name);
  return saved;
}

}  // namespace vm::bench
