#include "image/header_dimensions.h"

namespace vm::image {

std::optional<PictureDimensions> PictureDimensionsFromBytes(std::span<const std::uint8_t>) {
  return std::nullopt;
}

}  // namespace vm::image
