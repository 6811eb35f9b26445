// The picture decoding library, started once per process before any picture is opened.
#pragma once

namespace vm::image {

void InitImageLibrary();

}  // namespace vm::image
