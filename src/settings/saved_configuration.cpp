#include "settings/saved_configuration.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/rounding.h"
#include "settings/settings_keys.h"

namespace vm::settings {

const std::array<std::string_view, kConfigurationPosteriseKeyCount> kConfigurationPosteriseKeys = {
    key::kPosteriseOnK,     key::kPosteriseOnW,     key::kNumberColoursK, key::kNumberColoursW,
    key::kTwoLevelStatusK,  key::kTwoLevelStatusW,  key::kTwoLevelWrittenK,
    key::kTwoLevelWrittenW, key::kCropK,            key::kCropW};

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBrightnessKey = "Brightness";

using Entries = std::vector<std::pair<std::string, std::string>>;

// The first entry of `key` in a section's entries, as the single-key reader would find it, cut
// to the length any settings value is read with.
std::string_view Find(const Entries& entries, std::string_view key, std::string_view missing) {
  for (const auto& [name, value] : entries) {
    if (!platform::SameNoCase(name, key)) continue;
    return std::string_view(value).substr(0, profile::kMaxValueChars);
  }
  return missing;
}

std::uint8_t ToByte(std::string_view text) {
  return static_cast<std::uint8_t>(std::clamp(LenientInt(text), 0, 255));
}

std::string Flag(std::uint8_t on) { return on != 0 ? " 1" : " 0"; }

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out.append("=");
  out.append(value);
  out.append(kLineEnd);
}

void AppendSection(std::string& out, std::string_view name) {
  out.append("[");
  out.append(name);
  out.append("]");
  out.append(kLineEnd);
}

// The margins with their keys, in the order a configuration lists them.
template <typename Margins>
auto MarginFields(Margins& margins) {
  return std::array{std::pair{key::kRightMargin, &margins.right},
                    std::pair{key::kLeftMargin, &margins.left},
                    std::pair{key::kBottomMargin, &margins.bottom},
                    std::pair{key::kTopMargin, &margins.top}};
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HoldsLineBreak(const SavedConfiguration& c) {
  if (HasLineBreak(c.paperText)) return true;
  for (const auto& [name, value] : MarginFields(c.margins)) {
    if (HasLineBreak(*value)) return true;
  }
  return std::any_of(c.posterise.begin(), c.posterise.end(),
                     [](const std::string& text) { return HasLineBreak(text); });
}

profile::WriteResult Failure(int err) {
  return profile::WriteResult{false, profile::ErrorCodeFromErrno(err)};
}

}  // namespace

int BrightnessShownAt(int sliderPosition) {
  // Integer division truncates toward zero; step down for negative quotients with a remainder.
  // A position off the slider is taken at the slider's end, which also keeps the product small.
  const int scaled = (std::clamp(sliderPosition, 0, kBrightnessSliderMax) - 50) * 3;
  return scaled >= 0 || scaled % 10 == 0 ? scaled / 10 : scaled / 10 - 1;
}

int BrightnessSliderPositionFor(double brightness) {
  // Past these ends the position lies beyond the slider anyway; holding b first keeps the
  // arithmetic small and makes 1e300 as harmless as 16.
  const double b = std::clamp(std::isnan(brightness) ? 0.0 : brightness, -16.0, 16.0);
  int position = 0;
  if (b == std::floor(b)) {
    // A whole b, the usual case, in whole numbers: 3.33 x (b + 15) = 333 x (b + 15) / 100.
    position = platform::RoundQuotient(333 * (static_cast<int>(b) + 15), 100);
  } else {
    position = platform::RoundToInt(333.0L * (static_cast<long double>(b) + 15.0L) / 100.0L);
  }
  return std::clamp(position, 0, kBrightnessSliderMax);
}

std::string ConfigurationText(const SavedConfiguration& c) {
  std::string out;
  out.reserve(512);
  AppendSection(out, section::kActive);
  AppendLine(out, key::kWhiteMaskPercent, std::to_string(c.whiteMaskPercent) + "%");
  AppendLine(out, key::kDisplay, Flag(c.display));
  AppendLine(out, key::kTonerOn, Flag(c.tonerOn));
  AppendLine(out, key::kTonerSave, Flag(c.tonerSave));
  AppendLine(out, key::kTonerPercent, std::to_string(c.tonerPercent) + "%");
  AppendLine(out, kBrightnessKey, std::to_string(BrightnessShownAt(c.brightnessSliderPosition)));
  for (const auto& [name, value] : MarginFields(c.margins)) AppendLine(out, name, *value);
  AppendLine(out, key::kPaperSize, c.paperText);
  AppendSection(out, section::kPosterise);
  for (std::size_t i = 0; i < kConfigurationPosteriseKeyCount; ++i) {
    AppendLine(out, kConfigurationPosteriseKeys[i], c.posterise[i]);
  }
  AppendSection(out, section::kKymc);
  AppendLine(out, key::kCurveProfile, EncodeCurveTable(c.curves));
  return out;
}

profile::WriteResult SaveConfiguration(const std::string& path,
                                       const SavedConfiguration& configuration) {
  // Only the texts taken from elsewhere can hold a line break, which would split the value into
  // lines of their own.
  if (HoldsLineBreak(configuration)) return Failure(EINVAL);
  const std::string text = ConfigurationText(configuration);
  if (text.size() > kMaxConfigurationBytes) return Failure(EFBIG);

  const platform::ReplaceTarget target = platform::TargetForReplace(path);
  if (target.error != 0) return Failure(target.error);
  if (target.exists) {
    // The rename would replace a read-only file whatever its own permissions say.
    if (access(target.path.c_str(), W_OK) != 0) return Failure(errno);
    if ((target.info.st_mode & 0222) == 0) return Failure(EACCES);
  }
  const int err = platform::ReplaceFileContents(target.path, text,
                                                target.exists ? &target.info : nullptr);
  if (err != 0) return Failure(err);
  return profile::WriteResult{};
}

SavedConfiguration ReadConfigurationText(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Each section is split once; a key is then the first of its name there, as for settings.
  const Entries active = profile::ReadSectionFromText(text, section::kActive);
  const Entries posterise = profile::ReadSectionFromText(text, section::kPosterise);
  const Entries kymc = profile::ReadSectionFromText(text, section::kKymc);

  SavedConfiguration c;
  c.whiteMaskPercent = ToByte(Find(active, key::kWhiteMaskPercent, "40"));
  c.whiteOverlayPercent = ToByte(Find(active, key::kWhiteOverlayPercent, "2"));
  c.display = ToByte(Find(active, key::kDisplay, "1"));
  c.tonerOn = ToByte(Find(active, key::kTonerOn, "1"));
  c.tonerSave = ToByte(Find(active, key::kTonerSave, "1"));
  c.tonerPercent = ToByte(Find(active, key::kTonerPercent, "50"));
  c.brightnessSliderPosition =
      BrightnessSliderPositionFor(LenientNumber(Find(active, kBrightnessKey, "50")));
  for (const auto& [name, value] : MarginFields(c.margins)) {
    *value = std::string(Find(active, name, "60"));
  }
  c.paperText = std::string(Find(active, key::kPaperSize, ""));
  for (std::size_t i = 0; i < kConfigurationPosteriseKeyCount; ++i) {
    c.posterise[i] = std::string(Find(posterise, kConfigurationPosteriseKeys[i], "0"));
  }
  c.curves = DecodeCurveTable(Find(kymc, key::kCurveProfile, "0"));
  return c;
}

ConfigurationRead ReadConfigurationFile(const std::string& path) {
  ConfigurationRead read;
  platform::FileHead file = platform::ReadFileHead(path, kMaxConfigurationBytes);
  if (!file.ok) {
    read.error = file.error;
    return read;
  }
  std::string_view text = file.bytes;
  if (file.cut) {
    // A line cut at the bound would give a shortened value; only whole lines are read.
    const std::size_t lastBreak = text.rfind('\n');
    text = lastBreak == std::string_view::npos ? std::string_view{} : text.substr(0, lastBreak + 1);
  }
  read.configuration = ReadConfigurationText(text);
  read.ok = true;
  return read;
}

void CopyStoredKeysInto(const SettingsFiles& files, SavedConfiguration& configuration) {
  for (const auto& [name, value] : MarginFields(configuration.margins)) {
    *value = ReadUserSetting(files, section::kActive, name);
  }
  for (std::size_t i = 0; i < kConfigurationPosteriseKeyCount; ++i) {
    configuration.posterise[i] =
        ReadUserSetting(files, section::kPosterise, kConfigurationPosteriseKeys[i]);
  }
}

bool StorePosteriseKeys(const SettingsFiles& files, const SavedConfiguration& configuration) {
  bool allWritten = true;
  for (std::size_t i = 0; i < kConfigurationPosteriseKeyCount; ++i) {
    allWritten &= WriteUserSetting(files, section::kPosterise, kConfigurationPosteriseKeys[i],
                                   configuration.posterise[i]);
  }
  return allWritten;
}

}  // namespace vm::settings
