// The decoding library, started once per process before it is first used. The program itself
// uses it only to write PNG files; pictures are decoded in the decoder helper, which starts its
// own.
#pragma once

namespace vm::image {

// Starts the library; later calls do nothing.
void InitImageLibrary();

}  // namespace vm::image
