/*
 * Maps each colour mode to its own set of [Posterise] keys in the per-user file and turns their
 * text into PosteriseOptions, holding ink levels to 0..255. Also writes a mode's defaults and
 * keeps rich black in the shared [ACTIVE] section. Every value is read from the files on each
 * call, so a change is seen at once.
 */
#include "colour/colour_settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "colour/colour_mode.h"
#include "platform/rounding.h"
#include "settings/settings_keys.h"

namespace vm::colour {

namespace {

namespace key = settings::key;

// The boundary keys in the spelling the options write them with; reading ignores the case.
constexpr PosteriseKeys kBlackModeKeys{key::kPosteriseOnK,   key::kTwoLevelStatusK,
                                       key::kNumberColoursK, key::kTwoLevelWrittenK,
                                       key::kCropK,          key::kBlackCropK};
constexpr PosteriseKeys kWhiteModeKeys{key::kPosteriseOnW,   key::kTwoLevelStatusW,
                                       key::kNumberColoursW, key::kTwoLevelWrittenW,
                                       key::kCropW,          key::kBlackCropW};

// Defaults of a set.
constexpr std::string_view kDefaultColours = "3";
// Written for both the posterise and two-level switches, so the defaults leave both off.
constexpr std::string_view kDefaultSwitch = "0";

double Number(const settings::SettingsFiles& files, std::string_view name) {
  return settings::LenientNumber(
      settings::ReadUserSetting(files, settings::section::kPosterise, name));
}

// Ink levels live in 0..255; a stored value outside is held to the nearest end.
int InkLevel(const settings::SettingsFiles& files, std::string_view name) {
  // For example a stored 300 reads as 255 and -5 as 0.
  return std::clamp(settings::LenientInt(
                        settings::ReadUserSetting(files, settings::section::kPosterise, name)),
                    0, 255);
}

}  // namespace

const PosteriseKeys& PosteriseKeysOf(bool blackMode) {
  return blackMode ? kBlackModeKeys : kWhiteModeKeys;
}

PosteriseSettings ReadPosteriseSettings(const settings::SettingsFiles& files, bool blackMode) {
  const PosteriseKeys& keys = PosteriseKeysOf(blackMode);
  PosteriseSettings result;
  // Any number above 0 turns the set on here, compared without first rounding to a whole number as
  // PosteriseOn does.
  result.on = Number(files, keys.on) > 0;
  PosteriseOptions& options = result.options;
  options.blackCrop = InkLevel(files, keys.blackCrop);
  // The colour count is not clamped.
  options.colours = settings::LenientInt(
      settings::ReadUserSetting(files, settings::section::kPosterise, keys.colours));
  options.crop = InkLevel(files, keys.crop);
  const int boundary = InkLevel(files, keys.boundary);
  // The low value comes from the stored boundary even when two-level colour is off.
  options.low = platform::RoundToInt(boundary / 2.0);
  // A two-level switch below 1, 0.9 included, zeroes the boundary while low keeps its value.
  options.boundary = Number(files, keys.twoLevelOn) < 1 ? 0 : boundary;
  options.full = 255;
  return result;
}

bool PosteriseOn(const settings::SettingsFiles& files) {
  const PosteriseKeys& keys = PosteriseKeysOf(IsBlackMode(files));
  return settings::LenientInt(
             settings::ReadUserSetting(files, settings::section::kPosterise, keys.on)) > 0;
}

void StorePosteriseDefaults(const settings::SettingsFiles& files, bool blackMode) {
  const PosteriseKeys& keys = PosteriseKeysOf(blackMode);
  // One text, "100", serves boundary, crop and black crop.
  const std::string level = std::to_string(kDefaultPosteriseLevel);
  const std::pair<std::string_view, std::string_view> values[] = {
      {keys.colours, kDefaultColours}, {keys.twoLevelOn, kDefaultSwitch},
      {keys.on, kDefaultSwitch},       {keys.boundary, level},
      {keys.crop, level},              {keys.blackCrop, level},
  };
  for (const auto& [name, value] : values) {
    settings::WriteUserSetting(files, settings::section::kPosterise, name, value);
  }
}

bool RichBlackOn(const settings::SettingsFiles& files) {
  // Exactly 1 as a number; the dialog's box instead ticks on the value rounded to a whole, so
  // "1.2" ticks it but reads false here.
  return settings::LenientNumber(
             settings::ReadSharedSetting(files, settings::section::kActive, key::kRichBlack)) == 1;
}

void StoreRichBlack(const settings::SettingsFiles& files, bool on) {
  settings::WriteSharedSetting(files, settings::section::kActive, key::kRichBlack, on ? "1" : "0");
}

}  // namespace vm::colour
