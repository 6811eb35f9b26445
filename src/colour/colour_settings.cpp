#include "colour/colour_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/rounding.h"
#include "settings/settings_keys.h"

namespace vm::colour {

namespace {

namespace key = settings::key;

// One mode's posterisation keys.
struct PosteriseKeys {
  std::string_view on, blackCrop, colours, crop, boundary, twoLevelStatus;
};

constexpr PosteriseKeys kBlackModeKeys{key::kPosteriseOnK, key::kBlackCropK, key::kNumberColoursK,
                                       key::kCropK,        key::kTwoLevelK,  key::kTwoLevelStatusK};
constexpr PosteriseKeys kWhiteModeKeys{key::kPosteriseOnW, key::kBlackCropW, key::kNumberColoursW,
                                       key::kCropW,        key::kTwoLevelW,  key::kTwoLevelStatusW};

double Number(const settings::SettingsFiles& files, std::string_view name) {
  return settings::LenientNumber(
      settings::ReadUserSetting(files, settings::section::kPosterise, name));
}

// Ink levels live in 0..255; a stored value outside is held to the nearest end.
int InkLevel(const settings::SettingsFiles& files, std::string_view name) {
  return std::clamp(settings::LenientInt(
                        settings::ReadUserSetting(files, settings::section::kPosterise, name)),
                    0, 255);
}

}  // namespace

PosteriseSettings ReadPosteriseSettings(const settings::SettingsFiles& files, bool blackMode) {
  const PosteriseKeys& keys = blackMode ? kBlackModeKeys : kWhiteModeKeys;
  PosteriseSettings result;
  result.on = Number(files, keys.on) > 0;
  PosteriseOptions& options = result.options;
  options.blackCrop = InkLevel(files, keys.blackCrop);
  options.colours = settings::LenientInt(
      settings::ReadUserSetting(files, settings::section::kPosterise, keys.colours));
  options.crop = InkLevel(files, keys.crop);
  const int boundary = InkLevel(files, keys.boundary);
  // The low value comes from the stored boundary even when two-level colour is off.
  options.low = platform::RoundToInt(boundary / 2.0);
  options.boundary = Number(files, keys.twoLevelStatus) < 1 ? 0 : boundary;
  options.full = 255;
  return result;
}

bool RichBlackOn(const settings::SettingsFiles& files) {
  return settings::LenientNumber(
             settings::ReadSharedSetting(files, settings::section::kActive, key::kRichBlack)) == 1;
}

}  // namespace vm::colour
