// Which kind of picture a path names, judged only by the extension markers its name contains.
#pragma once

#include <string>

namespace vm::image {

inline constexpr int kOtherFileKind = 0;
inline constexpr int kPictureFileKind = 1;  // ".png", ".gif", ".tif", ".bmp" or ".psd"
inline constexpr int kJpegFileKind = 2;     // ".jpg"

// Tests the lower-cased path for ".png", ".jpg", ".gif", ".tif", ".bmp" and ".psd" in that order;
// the last marker found decides, so "a.jpg.png" is a JPEG and "a.jpg.tif" is not. ".jpeg" is
// no marker at all.
int FileKindOf(const std::string& path);

// Sets both to 300, then runs the header reader of every marker the lower-cased path contains,
// in the order above, on the path as given; a later reader overwrites an earlier one's result.
void ReadResolutionForPath(const std::string& path, float& xDpi, float& yDpi);

}  // namespace vm::image
