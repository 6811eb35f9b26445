// Picture width and height read straight from the file header, before any decoder runs, so a tiny
// file that claims a huge picture is refused at once instead of after gigabytes of allocations.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vm::image {

struct PictureDimensions {
  std::uint64_t width = 0;   // pixels
  std::uint64_t height = 0;  // pixels
};

// The picture size the file's header claims, recognised by the file's own signature (PNG IHDR;
// GIF logical screen and the first image descriptor's extent; BMP information or core header;
// JPEG SOFn; TIFF tags 256 and 257 of the first directory; PSD header), whatever its extension.
// `bytes` may be only the file's first part: nullopt when no known signature is found, or the
// header is cut off or unreadable. Never reads outside `bytes`.
std::optional<PictureDimensions> PictureDimensionsFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace vm::image
