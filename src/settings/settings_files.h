// The per-user and the shared settings file, read and written key by key at the moment a value is
// needed; nothing is cached.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace vm::ui {
class Ui;
}

namespace vm::settings {

inline constexpr std::string_view kSettingsFileName = "Vellumarkf.ini";

// A settings file whose write failed, with the code of its first failure.
struct WriteFailure {
  std::string path;
  int code = 0;
};

// The failing files of one command, each listed once, in the order they first failed.
struct WriteFailureLog {
  std::vector<WriteFailure> files;
};

// Where the two settings files are and who shows the write-failure message.
struct SettingsFiles {
  std::string userFolder;
  std::string sharedFolder;
  ui::Ui* ui = nullptr;  // null: failures are not shown (tools, some tests)
  // Set while a command runs: failures are collected here and shown once per file when it ends
  // (ShowWriteFailures); null: each failure is shown as it happens.
  WriteFailureLog* collecting = nullptr;
};

std::string UserSettingsFile(const SettingsFiles& files);
std::string SharedSettingsFile(const SettingsFiles& files);

// The value, or an empty text when the file, section or key is missing. Never reports an error.
std::string ReadUserSetting(const SettingsFiles& files, std::string_view section,
                            std::string_view key, std::size_t maxChars = profile::kMaxValueChars);
std::string ReadSharedSetting(const SettingsFiles& files, std::string_view section,
                              std::string_view key, std::size_t maxChars = profile::kMaxValueChars);

// Writes the value; on failure shows the write-failure message (or collects it, see
// CollectWriteFailures) and returns false. Callers go on as if the write had succeeded.
bool WriteUserSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                      std::string_view value);
bool WriteSharedSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                        std::string_view value);

// From now on collects the write failures into `log` instead of showing each one, unless
// failures are already being collected (a command running inside another, or the start-up).
// True when this call started the collecting, so the caller is the one to end it.
bool CollectWriteFailures(SettingsFiles& files, WriteFailureLog& log);

// Stops collecting and shows the write-failure message once for each file collected.
void ShowWriteFailures(SettingsFiles& files);

// "Failed to write to:- ", CR LF, the path, CR LF, the reason for the error code: its own
// wording for 2, 3, 5 and 19, else "Error <code>" followed, for a code that is a system error
// number, by the system's English words for it ("Error 21 - Is a directory").
std::string WriteFailureMessage(const std::string& path, int code);

// Lenient decimal conversion: skips leading blanks and reads the longest numeric prefix, an
// exponent included ("1E5" is 100000), so an empty or non-numeric text reads as 0. A number
// beyond a double reads as the largest finite one.
double LenientNumber(std::string_view text);
// LenientNumber rounded half to even and clamped into the int range.
int LenientInt(std::string_view text);

}  // namespace vm::settings
