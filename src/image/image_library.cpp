#include "image/image_library.h"

#include <IL/il.h>

namespace vm::image {

void InitImageLibrary() { ilInit(); }

}  // namespace vm::image
