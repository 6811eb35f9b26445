// The colour options as the settings files hold them, read afresh by every operation.
#pragma once

#include <string_view>

#include "colour/posterise.h"
#include "settings/settings_files.h"

namespace vm::colour {

// The posterisation set of one mode ("_K" keys in black mode, "_W" keys in white mode).
struct PosteriseSettings {
  bool on = false;
  PosteriseOptions options;  // full = 255
};

PosteriseSettings ReadPosteriseSettings(const settings::SettingsFiles& files, bool blackMode);

// Shared [ACTIVE] "Rich_Black" is 1.
bool RichBlackOn(const settings::SettingsFiles& files);

}  // namespace vm::colour
