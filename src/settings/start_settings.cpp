/*
 * Prepares the per-user settings file and reads the values the main window starts from.
 * PrepareSettings writes the defaults when the file is missing; otherwise it loads, and if the
 * stored version is below kSettingsVersion it writes the defaults and loads again.
 * LoadStartSettings rereads the file on every call, caps each value at 60 characters, turns the
 * number fields leniently into bytes and decodes the curve table.
 */
#include "settings/start_settings.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/folders.h"
#include "platform/profile_file.h"
#include "settings/settings_keys.h"

namespace vm::settings {
namespace {

// Each start value is read with this cap, whatever its field holds.
constexpr std::size_t kStartReadChars = 60;

// Used only when the Printer key is missing, so it can differ from the printer that a fresh file
// gets.
constexpr std::string_view kMissingPrinter = "ZAR R711";

// The 8-bit fields with the text that stands in when their key is missing.
struct ByteField {
  std::string_view key;
  std::string_view missing;
  // A pointer to member, so one loop in LoadStartSettings fills all six fields.
  std::uint8_t StartSettings::*field;
};

constexpr std::array kByteFields = {
    ByteField{key::kWhiteMaskPercent, "100", &StartSettings::whiteMaskPercent},
    ByteField{key::kWhiteOverlayPercent, "0", &StartSettings::whiteOverlayPercent},
    ByteField{key::kDisplay, "0", &StartSettings::display},
    ByteField{key::kTonerOn, "0", &StartSettings::tonerOn},
    ByteField{key::kTonerSave, "0", &StartSettings::tonerSave},
    ByteField{key::kTonerPercent, "50", &StartSettings::tonerPercent},
};

std::uint8_t ToByte(std::string_view text) {
  // Out-of-range text is clamped: "300" gives 255, while "-4" and "abc" give 0.
  return static_cast<std::uint8_t>(std::clamp(LenientInt(text), 0, 255));
}

// Cuts at most `maxChars` bytes without splitting a UTF-8 sequence.
std::string Truncated(std::string_view text, std::size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  std::size_t end = maxChars;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

bool UserFileExists(const SettingsFiles& files) {
  std::error_code error;
  // The error_code overload does not throw; an error reads as a missing file, so the defaults get
  // written.
  return std::filesystem::exists(UserSettingsFile(files), error);
}

}  // namespace

void WriteDefaultSettings(const SettingsFiles& files) {
  platform::MakeFolders(files.userFolder);
  const std::string path = UserSettingsFile(files);
  for (const SettingValue& setting : kDefaultSettings) {
    // Keys are written one by one and the file is not emptied, so keys outside the defaults
    // (margins, window size) survive a rewrite.
    profile::WriteString(path, setting.section, setting.key, setting.value);
  }
}

LoadedSettings LoadStartSettings(const SettingsFiles& files, std::string_view trayText) {
  const std::string path = UserSettingsFile(files);
  auto read = [&path](std::string_view section, std::string_view key, std::string_view missing) {
    return profile::ReadString(path, section, key, missing, kStartReadChars);
  };

  LoadedSettings loaded;
  StartSettings& start = loaded.start;
  // A missing version reads as "", which LenientNumber turns into 0, so PrepareSettings treats the
  // file as older.
  start.version = static_cast<float>(LenientNumber(read(section::kIniInf, key::kVersion, "")));
  for (const ByteField& byte : kByteFields) {
    start.*byte.field = ToByte(read(section::kActive, byte.key, byte.missing));
  }
  start.printer =
      Truncated(read(section::kActive, key::kPrinter, kMissingPrinter), kMaxPrinterChars);
  // The stored Tray value is never read; the tray always comes from the UI text.
  start.tray = Truncated(trayText, kMaxTrayChars);
  loaded.curves = DecodeCurveTable(read(section::kKymc, key::kCurveProfile, ""));
  return loaded;
}

LoadedSettings PrepareSettings(const SettingsFiles& files, std::string_view trayText) {
  if (!UserFileExists(files)) {
    WriteDefaultSettings(files);
    return LoadStartSettings(files, trayText);
  }
  LoadedSettings loaded = LoadStartSettings(files, trayText);
  // A stored "2.07" is older, so the defaults are written over it and read again.
  if (kSettingsVersion > loaded.start.version) {
    WriteDefaultSettings(files);
    loaded = LoadStartSettings(files, trayText);
  }
  return loaded;
}

}  // namespace vm::settings
