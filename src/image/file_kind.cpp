#include "image/file_kind.h"

#include <string_view>

#include "image/header_resolution.h"

namespace vm::image {

namespace {

using ResolutionReader = void (*)(const std::string& path, float& xDpi, float& yDpi);

struct ExtensionMarker {
  std::string_view marker;
  int kind;
  ResolutionReader reader;
};

// The order matters: later markers win in FileKindOf and run later in ReadResolutionForPath.
constexpr ExtensionMarker kExtensionMarkers[] = {
    {".png", kPictureFileKind, ReadPngResolution}, {".jpg", kJpegFileKind, ReadJpegResolution},
    {".gif", kPictureFileKind, ReadGifResolution}, {".tif", kPictureFileKind, ReadTiffResolution},
    {".bmp", kPictureFileKind, ReadBmpResolution}, {".psd", kPictureFileKind, ReadPsdResolution},
};

// ASCII only: the markers are ASCII, and other bytes of a UTF-8 path are left as they are.
std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

int FileKindOf(const std::string& path) {
  const std::string lower = AsciiLowerCase(path);
  int kind = kOtherFileKind;
  for (const ExtensionMarker& marker : kExtensionMarkers) {
    if (lower.find(marker.marker) != std::string::npos) kind = marker.kind;
  }
  return kind;
}

void ReadResolutionForPath(const std::string& path, float& xDpi, float& yDpi) {
  xDpi = kDefaultDpi;
  yDpi = kDefaultDpi;
  const std::string lower = AsciiLowerCase(path);
  for (const ExtensionMarker& marker : kExtensionMarkers) {
    if (lower.find(marker.marker) != std::string::npos) marker.reader(path, xDpi, yDpi);
  }
}

}  // namespace vm::image
