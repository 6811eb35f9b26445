// The settings the main window starts from, and the preparation of the per-user file that comes
// before them: defaults written on first use or over a file of an older format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/curve_table.h"
#include "settings/settings_files.h"

namespace vm::settings {

inline constexpr std::size_t kMaxPrinterChars = 80;
inline constexpr std::size_t kMaxTrayChars = 30;

struct StartSettings {
  float version = 0.0f;  // [INI_INF] "Version"; 0 when missing
  std::string printer;   // selected printer queue, at most kMaxPrinterChars
  std::string tray;      // tray entry text from the UI texts, at most kMaxTrayChars
  std::uint8_t whiteMaskPercent = 100;
  std::uint8_t whiteOverlayPercent = 0;
  std::uint8_t display = 0;  // flags 0/1
  std::uint8_t tonerOn = 0;
  std::uint8_t tonerSave = 0;
  std::uint8_t tonerPercent = 50;
};

struct LoadedSettings {
  StartSettings start;
  CurveTable curves{};  // kept as read and written back at exit
};

// Creates the per-user folder and writes the default values into the per-user file. Failures are
// not reported: a later load then finds the missing-key values.
void WriteDefaultSettings(const SettingsFiles& files);

// Reads the start settings and the curve table from the per-user file. `trayText` is the UI
// text of the multipurpose tray entry, which the tray field takes instead of a stored value.
LoadedSettings LoadStartSettings(const SettingsFiles& files, std::string_view trayText);

// Writes the defaults when the per-user file is missing or of an older format, then loads.
LoadedSettings PrepareSettings(const SettingsFiles& files, std::string_view trayText);

}  // namespace vm::settings
