// Colour management: the picture and printer profiles named in the settings, the load transform
// that turns a picture's red-green-blue-alpha pixels into ink records, and the preview transform
// that turns ink records back into screen pixels. Profiles are read into memory (regular files of
// at most 64 MiB only), opened, used and closed within each call; nothing is cached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "colour/screen_lut.h"

#include "colour/ink_grid.h"
#include "settings/settings_files.h"

namespace vm::colour {

// Used when the settings name no profile; they live in the program's folder.
inline constexpr std::string_view kDefaultInputProfile = "sRGB.icm";
inline constexpr std::string_view kDefaultOutputProfile = "RAR711A2.VER";

struct ProfilePaths {
  std::string input;   // the picture's colour
  std::string output;  // the printer's
};

// [Active] "ICM Profile In" and "ICM Profile Out" of the per-user file, the defaults for empty
// values. A bare file name (no '/') is taken from the program's folder.
ProfilePaths ReadProfilePaths(const settings::SettingsFiles& files,
                              const std::string& programFolder);

// The two default profiles in the program's folder: what empty settings stand for.
ProfilePaths StandardProfilePaths(const std::string& programFolder);

// The paths of `paths` that no transform can be made with: a file that cannot be read or is no
// profile, an input profile that is not red-green-blue or an output profile that is not
// cyan-magenta-yellow-black. Both when each is fine alone but the two make no transform. A path
// named on both sides is listed once.
std::vector<std::string> UnusableProfiles(const ProfilePaths& paths);

enum class InkTransformStatus {
  Converted,
  NoTransform,        // a profile is missing, unreadable or of the wrong colour space
  AlphaMemoryFailed,  // no room for the alpha buffer
  InkMemoryFailed,    // no room for the ink buffer
};

struct InkTransformResult {
  InkTransformStatus status = InkTransformStatus::NoTransform;
  std::string error;  // what the colour library reported, or why the picture was refused
};

struct TransformOptions {
  // Largest peak the conversion may reach: the picture's 5-byte records plus the 1-byte alpha and
  // 4-byte ink working buffers per pixel. 0: only the machine's memory limits it.
  std::uint64_t memoryLimitBytes = 0;
  // Threads that share the library call; 0 for one per hardware thread. The bytes written are
  // the same for any count.
  int threads = 0;
};

// Converts `inkImage` in place: its first width x height x 4 bytes hold red, green, blue, alpha
// pixels row by row; afterwards it holds width x height ink records (cyan, magenta, yellow,
// black, alpha) in the same order, alpha carried beside the transform unchanged. `progress` is
// called after each row of records. On any failure `inkImage` is emptied.
InkTransformResult TransformToInk(std::vector<std::uint8_t>& inkImage, int width, int height,
                                  const ProfilePaths& paths, const RowProgress& progress = {},
                                  const TransformOptions& options = {});

// Replaces `buffer`, width x height ink records (the fifth byte is not transformed), by width x
// height screen pixels blue, green, red, 0 through the printer profile and back through the
// picture profile. Returns false, with `buffer` as it was, when no transform can be made; the
// reason goes to `error` when given.
bool InkToScreen(std::vector<std::uint8_t>& buffer, int width, int height,
                 const ProfilePaths& paths, std::string* error = nullptr);

// The screen transform kept from one redraw to the next as a table of the transform (see
// screen_lut.h): making the transform costs far more than a preview's pixels do, and the table
// is several times faster than the library on each pixel. It is made again when a profile path,
// or the file behind it, changes.
class ScreenTransformCache {
 public:
  // As InkToScreen, within 3 levels of it, with the table made only when needed.
  bool inkToScreen(std::vector<std::uint8_t>& buffer, int width, int height,
                   const ProfilePaths& paths, std::string* error = nullptr);
  void clear();

 private:
  ScreenLut lut_;
  std::string key_;  // the paths and the identity of their files
};

}  // namespace vm::colour
