// Decoding a picture file into the loaded picture's RGBA buffer through the decoding library.
#pragma once

#include <sys/types.h>

#include <chrono>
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

// How long a helper may decode one picture before it is stopped.
inline constexpr std::chrono::milliseconds kDefaultDecoderTimeLimit{30000};

// The messages of a decoder helper that gave no picture; "#" stands for the number.
struct DecoderTexts {
  std::string stopped = "The picture could not be read: the decoder stopped (signal #)";
  std::string tookTooLong = "The picture could not be read: the decoder took longer than # s";
  std::string missing =
      "The picture could not be read: the decoder program vellumark-decoder is missing";
  std::string noAnswer = "The picture could not be read: the decoder gave no usable answer";
};

struct DecodeOptions {
  bool flip = false;         // rows bottom to top
  MessageTarget messages;
  // The progress bar, 0..100; also called now and then with 1 while the decoder works, so a
  // window can keep answering.
  std::function<void(int percent)> progress;
  // Largest total the picture's buffers may take; 0 means the machine's physical memory.
  std::uint64_t memoryLimitBytes = 0;
  // The decoder helper; empty looks for it beside this program (see FindDecoderProgram).
  std::string decoderProgram;
  std::chrono::milliseconds decoderTimeLimit = kDefaultDecoderTimeLimit;
  DecoderTexts texts;
};

// The name older versions gave the temporary copy they decoded from (start-up still clears
// their stale copies): "Vtemp.", this process's id, "-", `random` and the extension of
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

// Decodes the file in a decoder helper process and fills `picture` (pixels, size, resolution,
// kind, natural print size, path). A picture whose header claims more pixels than the memory
// limit allows is refused before any decoding. Shows every message itself: the library's, the
// loader's, and a helper that crashed, ran too long or is missing; a file that cannot be opened
// reads "UNABLE TO OPEN FILE", as the library says of it. On failure returns false and leaves
// `picture` as it was.
bool DecodePicture(const DecodeOptions& options, const std::string& path, SourceImage& picture);

}  // namespace vm::image
