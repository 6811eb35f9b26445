// The picture header readers over any bytes: the resolution readers and the size reader that
// runs before a decoder is started.
// Links: vm_image

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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

  // What the first half of a file claims, the whole file claims too; for a GIF at least that
  // much, as its first image may lie past the half.
  const std::optional<PictureDimensions> whole = PictureDimensionsFromBytes(bytes);
  const std::optional<PictureDimensions> half = PictureDimensionsFromBytes(bytes.first(size / 2));
  if (half) {
    if (!whole) std::abort();
    const bool gif = size >= 3 && std::memcmp(data, "GIF", 3) == 0;
    const bool wider = whole->width > half->width || whole->height > half->height;
    if (whole->width < half->width || whole->height < half->height || (wider && !gif)) {
      std::abort();
    }
  }
  return 0;
}
