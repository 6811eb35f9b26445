// Picture resolution read straight from the file header, one small reader per file type: the
// decoding library gives pixel counts but not resolution, and the natural print size needs both.
// Resolutions are dots per inch. The caller sets both to 300 first; each reader overwrites both or
// leaves them as its comment says. Readers report no errors: a file that cannot be read, or holds
// nothing usable, gives the reader's fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vm::image {

inline constexpr float kDefaultDpi = 300.0f;
// GIF files, and BMP files without a sensible horizontal value.
inline constexpr float kLowDpi = 150.0f;

// How much of the file each reader looks at (bytes); PNG and TIFF read the whole file.
inline constexpr std::size_t kPsdHeaderBytes = 65000;
inline constexpr std::size_t kBmpHeaderBytes = 50;
inline constexpr std::size_t kJpegHeaderBytes = 60;

// Byte-level readers: `bytes` are the bytes read from the file as the file readers below do.

// The first resolution-info resource ("8BIM", id 1005) found from offset 3 on: the integer parts
// of its horizontal and vertical 16.16 resolutions; the unit fields are not consulted. 300 x 300
// when there is none or it is cut off before the vertical value.
void PsdResolutionFromBytes(std::span<const std::uint8_t> bytes, float& xDpi, float& yDpi);

// The first "pHYs" chunk found from offset 3 on: its pixels-per-metre densities as dpi. 300 x 300
// when there is none, it is cut off before its unit byte, or the unit is 0 (aspect ratio only).
void PngResolutionFromBytes(std::span<const std::uint8_t> bytes, float& xDpi, float& yDpi);

// The pixels-per-metre fields of the bitmap information header (offsets 38 and 42) as dpi.
// 150 x 150 when the horizontal value is below 5 dpi or the bytes end before offset 46.
void BmpResolutionFromBytes(std::span<const std::uint8_t> bytes, float& xDpi, float& yDpi);

// The densities of a JFIF segment whose "JFIF" lies within bytes 6-10: units 1 (per inch) as
// they are, units 2 (per cm) times 2.54. 300 x 300 when there is no JFIF (an Exif file), the
// units are anything else, the horizontal value is 0, or the bytes end before offset 18.
void JpegResolutionFromBytes(std::span<const std::uint8_t> bytes, float& xDpi, float& yDpi);

// The RATIONAL XResolution (282) and YResolution (283) of the first image directory, in either
// byte order. A file with more than one directory leaves both untouched. A value that cannot be
// read (outside the bytes, zero denominator) keeps what it had; at the end any value below 10,
// or not finite, becomes 300.
void TiffResolutionFromBytes(std::span<const std::uint8_t> bytes, float& xDpi, float& yDpi);

// File readers, each reading only what it needs. A missing file, a folder or a file without read
// permission reads as no bytes at all.
void ReadGifResolution(const std::string& path, float& xDpi, float& yDpi);  // always 150 x 150
void ReadPsdResolution(const std::string& path, float& xDpi, float& yDpi);
void ReadPngResolution(const std::string& path, float& xDpi, float& yDpi);
void ReadBmpResolution(const std::string& path, float& xDpi, float& yDpi);
void ReadJpegResolution(const std::string& path, float& xDpi, float& yDpi);
void ReadTiffResolution(const std::string& path, float& xDpi, float& yDpi);

}  // namespace vm::image
