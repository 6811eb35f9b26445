// A saved configuration: the white-toner switches, brightness, margins, paper, posterisation and
// curve table a user keeps under a name of their own, in a small INI file ending ".vcfg".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile_file.h"
#include "settings/curve_table.h"
#include "settings/settings_files.h"

namespace vm::settings {

inline constexpr std::string_view kConfigurationExtension = "vcfg";

// The brightness slider runs from 0 to 100; the number beside it from -15 to +15.
inline constexpr int kBrightnessSliderMax = 100;

// The four margins in the order a configuration lists them, each as the text the per-user
// settings hold (hundredths of a point; fractions and odd texts are kept for the readers there).
struct ConfigurationMargins {
  std::string right = "60";
  std::string left = "60";
  std::string bottom = "60";
  std::string top = "60";
};

// The ten [Posterise] keys a configuration carries (K the colour plane, W the white plane), in
// the order written, and their texts as the per-user settings hold them.
inline constexpr std::size_t kConfigurationPosteriseKeyCount = 10;
extern const std::array<std::string_view, kConfigurationPosteriseKeyCount>
    kConfigurationPosteriseKeys;
using ConfigurationPosterise = std::array<std::string, kConfigurationPosteriseKeyCount>;

// What a configuration holds. The initial values are the ones a file lacking the key loads with.
struct SavedConfiguration {
  std::uint8_t whiteMaskPercent = 40;     // "White Mask %", 0-100
  std::uint8_t whiteOverlayPercent = 2;   // "White Overlay %": read, never written
  std::uint8_t display = 1;               // flags 0/1, as the check boxes
  std::uint8_t tonerOn = 1;
  std::uint8_t tonerSave = 1;
  std::uint8_t tonerPercent = 50;         // "TonerPercent", 0-100
  int brightnessSliderPosition = kBrightnessSliderMax;  // 0-100; the file keeps the -15..15 shown
  ConfigurationMargins margins;
  std::string paperText;                  // empty: the paper is left as it is
  ConfigurationPosterise posterise = {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  CurveTable curves{};                    // "0" when missing, which decodes to all zeros
};

// The number shown beside the brightness slider at a position: (position - 50) x 3 / 10
// rounded toward minus infinity.
int BrightnessShownAt(int sliderPosition);

// The slider position for a shown brightness b: 3.33 x (b + 15) rounded half to even and held to
// the slider's range, so b = 0 is the centre 50 and anything from 15 up is the end 100.
int BrightnessSliderPositionFor(double brightness);

// The whole text a save writes: [Active], [Posterise] and [KYMC] in that order, CR LF lines.
// The overlay percentage and the black-crop levels are no part of it.
std::string ConfigurationText(const SavedConfiguration& configuration);

// Replaces (or creates) the file at `path` with ConfigurationText, atomically: on failure an
// existing file is left as it was. The code is in the numbering of the write-failure message
// (WriteFailureMessage). A read-only file, a folder, a pipe or a dangling link is not replaced;
// a value holding a line break is refused (EINVAL), as it would not read back.
profile::WriteResult SaveConfiguration(const std::string& path,
                                       const SavedConfiguration& configuration);

// Reads a configuration from a file's whole text. Any text reads: keys that are missing, in
// another section or not numbers take the values a missing key has, so a file that is no INI
// file loads as if it were empty. A leading UTF-8 byte-order mark is skipped.
SavedConfiguration ReadConfigurationText(std::string_view text);

// The largest part of a configuration file that is read; past it the file is read as if it
// ended at the last whole line before.
inline constexpr std::size_t kMaxConfigurationBytes = profile::kMaxFileBytes;

struct ConfigurationRead {
  SavedConfiguration configuration;  // the missing-key values when !ok
  bool ok = false;                   // false: not a readable regular file
  int error = 0;                     // when !ok, the errno (EISDIR, ENOTSUP for a pipe, ...)
};

// Reads the configuration file at `path`: only a regular file (or a link to one), opened without
// blocking, at most kMaxConfigurationBytes of it.
ConfigurationRead ReadConfigurationFile(const std::string& path);

// The margin and [Posterise] texts of the per-user settings file, as a save copies them into a
// configuration; missing keys give empty texts, which read back as 0.
void CopyStoredKeysInto(const SettingsFiles& files, SavedConfiguration& configuration);

// Writes the configuration's ten [Posterise] texts into the per-user settings file, one key at a
// time. False when any write failed (each reported as every settings write is).
bool StorePosteriseKeys(const SettingsFiles& files, const SavedConfiguration& configuration);

}  // namespace vm::settings
