/*
 * Saves an RGB buffer as a PNG through the image library, working on a fresh library image, then
 * deleting it and restoring the previously bound image, the overwrite setting and an empty error
 * queue.
 */
#include "image/png_file.h"

#include <IL/il.h>

#include "image/image_library.h"

namespace vm::image {

bool WritePngFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb) {
  // A buffer longer than width x height x 3 bytes is accepted; only its first bytes are read.
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return false;
  }
  InitImageLibrary();
  const ILint previous = ilGetInteger(IL_CUR_IMAGE);
  const ILboolean overwrite = ilIsEnabled(IL_FILE_OVERWRITE);
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  bool ok = ilTexImage(static_cast<ILuint>(width), static_cast<ILuint>(height), 1, 3, IL_RGB,
                       IL_UNSIGNED_BYTE, const_cast<std::uint8_t*>(rgb.data())) == IL_TRUE;
  if (ok) {
    // Our rows start at the top; the library would otherwise store them upside down.
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    ilEnable(IL_FILE_OVERWRITE);
    ok = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    if (overwrite == IL_FALSE) ilDisable(IL_FILE_OVERWRITE);
  }
  ilDeleteImages(1, &name);
  ilBindImage(static_cast<ILuint>(previous));
  // Each ilGetError call takes one queued error, so this loops until the queue is empty.
  while (ilGetError() != IL_NO_ERROR) {
  }
  return ok;
}

}  // namespace vm::image
