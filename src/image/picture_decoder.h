// Decoding a picture file into the loaded picture's RGBA buffer through the decoding library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/library_errors.h"
#include "image/source_image.h"

namespace vm::image {

// Bytes per pixel that a loaded picture needs in all: its own buffer and the two working grids
// the colour and preview steps make from it.
inline constexpr std::uint64_t kLoadedBytesPerPixel = 5 + 5 + 4;

struct DecodeOptions {
  std::string sharedFolder;  // the temporary copy is made here
  // Set by a process that may run beside others (the command line), so each copies to its own
  // name; empty for the one desktop instance.
  std::string copyTag;
  bool flip = false;         // rows bottom to top
  MessageTarget messages;
  std::function<void(int percent)> progress;  // the progress bar, 0..100
  // Largest total the picture's buffers may take; 0 means the machine's physical memory.
  std::uint64_t memoryLimitBytes = 0;
  // The library's image name of a load that stopped half-way; released by the next load. A
  // load that succeeds releases its own as soon as the pixels are copied.
  unsigned* libraryImage = nullptr;
};

// "Vtemp" and the extension of `path` (from the last "." of the file name, dot included) in
// `sharedFolder`; with a tag, "Vtemp.TAG" and the extension.
std::string TemporaryCopyPath(const std::string& sharedFolder, const std::string& path,
                              const std::string& tag = "");

// `path` without its leading and trailing double quotes.
std::string WithoutQuotes(const std::string& path);

// Bytes that width x height pixels need at `bytesPerPixel`; nullopt-like 0 on overflow or for an
// empty picture.
std::uint64_t PictureBytes(std::int64_t width, std::int64_t height, std::uint64_t bytesPerPixel);

// Copies the file to the temporary copy, decodes it, fills `picture` (pixels, size, resolution,
// kind, natural print size, path) and removes the copy. Shows every message itself. On failure
// returns false and leaves `picture` as it was.
bool DecodePicture(const DecodeOptions& options, const std::string& path, SourceImage& picture);

}  // namespace vm::image
