// The colour options as the settings files hold them, read afresh by every operation.
#pragma once

#include <string_view>

#include "colour/posterise.h"
#include "settings/settings_files.h"

namespace vm::colour {

// The keys of one mode's posterisation set in [Posterise] ("_K" keys in black mode, "_W" keys in
// white mode).
struct PosteriseKeys {
  std::string_view on, twoLevelOn, colours, boundary, crop, blackCrop;
};
const PosteriseKeys& PosteriseKeysOf(bool blackMode);

// Boundary, crop and black crop of a set that has been reset.
inline constexpr int kDefaultPosteriseLevel = 100;

// The posterisation set of one mode.
struct PosteriseSettings {
  bool on = false;
  PosteriseOptions options;  // full = 255
};

PosteriseSettings ReadPosteriseSettings(const settings::SettingsFiles& files, bool blackMode);

// Whether posterisation is on for the current colour mode: its switch read as a whole number
// above 0, as the posterise dialog's box shows it.
bool PosteriseOn(const settings::SettingsFiles& files);

// Writes the posterise defaults of one mode's set: 18 colours, two-level and posterise off,
// boundary, crop and black crop kDefaultPosteriseLevel.
void StorePosteriseDefaults(const settings::SettingsFiles& files, bool blackMode);

// Shared [ACTIVE] "Rich_Black" is 1.
bool RichBlackOn(const settings::SettingsFiles& files);
void StoreRichBlack(const settings::SettingsFiles& files, bool on);

}  // namespace vm::colour
