// The picture header readers over any bytes: the resolution readers and the size reader that
// runs before a decoder is started.
// Links: vm_image

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/header_dimensions.h"
#include "image/header_resolution.h"

namespace {

using Reader = void (*)(std::span<const std::uint8_t>, float&, float&);

void Run(Reader reader, std::span<const std::uint8_t> bytes) {
  float xDpi = vm::image::kDefaultDpi;
  float yDpi = vm::image::kDefaultDpi;
  reader(bytes, xDpi, yDpi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vm::image;
  const std::span<const std::uint8_t> bytes(data, size);
  Run(PsdResolutionFromBytes, bytes);
  Run(PngResolutionFromBytes, bytes);
  Run(BmpResolutionFromBytes, bytes);
  Run(JpegResolutionFromBytes, bytes);

  // TIFF promises a finite value of at least 10 dpi whatever the file holds.
  float xDpi = kDefaultDpi;
  float yDpi = kDefaultDpi;
  TiffResolutionFromBytes(bytes, xDpi, yDpi);
  if (!std::isfinite(xDpi) || !std::isfinite(yDpi) || xDpi < 10 || yDpi < 10) std::abort();

  // Shorter prefixes exercise every cut-off point of the same header.
  (void)PictureDimensionsFromBytes(bytes);
  (void)PictureDimensionsFromBytes(bytes.first(size / 2));
  return 0;
}
