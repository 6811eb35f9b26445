/*
 * Starts the decoding library once, even under concurrent first calls.
 */
#include "image/image_library.h"

#include <IL/il.h>

#include <mutex>

namespace vm::image {

void InitImageLibrary() {
  static std::once_flag started;
  std::call_once(started, [] { ilInit(); });
}

}  // namespace vm::image
