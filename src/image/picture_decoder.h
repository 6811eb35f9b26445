// Decoding a picture file into the loaded picture's RGBA buffer through the decoding library.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "image/library_errors.h"
#include "image/source_image.h"

namespace vm::image {

// Bytes per pixel that a loaded picture needs in all: its own buffer and the two working grids
// the colour and preview steps make from it.
inline constexpr std::uint64_t kLoadedBytesPerPixel = 5 + 5 + 4;

struct DecodeOptions {
  std::string sharedFolder;  // the temporary copy is made here
  // The random part of the temporary copy's name, asked once per try; empty takes it from the
  // system. Tests aim the copy at names they have taken with it.
  std::function<std::string()> copyNameRandom;
  bool flip = false;         // rows bottom to top
  MessageTarget messages;
  std::function<void(int percent)> progress;  // the progress bar, 0..100
  // Largest total the picture's buffers may take; 0 means the machine's physical memory.
  std::uint64_t memoryLimitBytes = 0;
  // The library's image name of a load that stopped half-way; released by the next load. A
  // load that succeeds releases its own as soon as the pixels are copied.
  unsigned* libraryImage = nullptr;
};

// The temporary copy's file name: "Vtemp.", this process's id, "-", `random` and the extension of
// `path` (from the last "." of its file name, dot included; none without one), such as
// "Vtemp.4711-q3ZbK8.png". The id tells the start-up clean-up whether the copy's maker still runs.
std::string TemporaryCopyName(const std::string& path, std::string_view random);

// For a temporary copy's file name ("Vtemp." in any case), the id of the process that made it, or
// 0 for a copy whose name carries none (an older version's "Vtemp.png"); nullopt for any other
// name. The command line of an older version named its copies "Vtemp.PID.EXT".
std::optional<pid_t> TemporaryCopyOwner(std::string_view fileName);

// `path` without its leading and trailing double quotes.
std::string WithoutQuotes(const std::string& path);

// Bytes that width x height pixels need at `bytesPerPixel`; nullopt-like 0 on overflow or for an
// empty picture.
std::uint64_t PictureBytes(std::int64_t width, std::int64_t height, std::uint64_t bytesPerPixel);

// Copies the file to a temporary copy of its own in the shared folder, decodes it, fills `picture`
// (pixels, size, resolution, kind, natural print size, path) and removes the copy. Shows every
// message itself; a copy that cannot be made reads "UNABLE TO OPEN FILE", as the library says of a
// file it cannot open. On failure returns false and leaves `picture` as it was.
bool DecodePicture(const DecodeOptions& options, const std::string& path, SourceImage& picture);

}  // namespace vm::image
