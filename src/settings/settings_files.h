// The per-user and the shared settings file, read and written key by key at the moment a value is
// needed; nothing is cached.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace vm::ui {
class Ui;
}

namespace vm::settings {

inline constexpr std::string_view kSettingsFileName = "Vellumarkf.ini";

// Where the two settings files are and who shows the write-failure message.
struct SettingsFiles {
  std::string userFolder;
  std::string sharedFolder;
  ui::Ui* ui = nullptr;  // null: failures are not shown (tools, some tests)
};

std::string UserSettingsFile(const SettingsFiles& files);
std::string SharedSettingsFile(const SettingsFiles& files);

// The value, or an empty text when the file, section or key is missing. Never reports an error.
std::string ReadUserSetting(const SettingsFiles& files, std::string_view section,
                            std::string_view key, std::size_t maxChars = profile::kMaxValueChars);
std::string ReadSharedSetting(const SettingsFiles& files, std::string_view section,
                              std::string_view key, std::size_t maxChars = profile::kMaxValueChars);

// Writes the value; on failure shows the write-failure message and returns false. Callers go on
// as if the write had succeeded.
bool WriteUserSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                      std::string_view value);
bool WriteSharedSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                        std::string_view value);

// "Failed to write to:- ", CR LF, the path, CR LF, the reason for the error code.
std::string WriteFailureMessage(const std::string& path, int code);

// Lenient decimal conversion: skips leading blanks and reads the longest numeric prefix, an
// exponent included ("1E5" is 100000), so an empty or non-numeric text reads as 0. A number
// beyond a double reads as the largest finite one.
double LenientNumber(std::string_view text);
// LenientNumber rounded half to even and clamped into the int range.
int LenientInt(std::string_view text);

}  // namespace vm::settings
