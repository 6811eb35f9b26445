#include "settings/settings_files.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/decimal_text.h"
#include "platform/rounding.h"
#include "platform/ui.h"

namespace vm::settings {
namespace {

constexpr std::string_view kProductName = "Vellumark";
constexpr std::string_view kWriteFailedIntro = "Failed to write to:- ";
constexpr std::string_view kLineBreak = "\r\n";

struct FailureReason {
  int code;
  std::string_view text;
};

// Codes with their own wording; every other code reads "Error <code>".
constexpr std::array kFailureReasons = {
    FailureReason{2, "Error 2 - File not found"},
    FailureReason{3, "Error 3 - Path not found"},
    FailureReason{5, "Error 5 - Access denied (read only?)"},
    FailureReason{19, "Error 19 - Write protected media"},
};

std::string FailureReasonText(int code) {
  for (const FailureReason& reason : kFailureReasons) {
    if (reason.code == code) return std::string(reason.text);
  }
  return "Error " + std::to_string(code);
}

std::string SettingsFileIn(const std::string& folder) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += kSettingsFileName;
  return path;
}

bool WriteSetting(const SettingsFiles& files, const std::string& path, std::string_view section,
                  std::string_view key, std::string_view value) {
  profile::WriteResult result = profile::WriteString(path, section, key, value);
  if (result.ok) return true;
  if (files.ui != nullptr) {
    files.ui->messageBox(WriteFailureMessage(path, result.code), std::string(kProductName),
                         ui::MessageIcon::Error, ui::MessageButtons::Ok);
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string UserSettingsFile(const SettingsFiles& files) {
  return SettingsFileIn(files.userFolder);
}

std::string SharedSettingsFile(const SettingsFiles& files) {
  return SettingsFileIn(files.sharedFolder);
}

std::string ReadUserSetting(const SettingsFiles& files, std::string_view section,
                            std::string_view key, std::size_t maxChars) {
  return profile::ReadString(UserSettingsFile(files), section, key, "", maxChars);
}

std::string ReadSharedSetting(const SettingsFiles& files, std::string_view section,
                              std::string_view key, std::size_t maxChars) {
  return profile::ReadString(SharedSettingsFile(files), section, key, "", maxChars);
}

bool WriteUserSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                      std::string_view value) {
  return WriteSetting(files, UserSettingsFile(files), section, key, value);
}

bool WriteSharedSetting(const SettingsFiles& files, std::string_view section, std::string_view key,
                        std::string_view value) {
  return WriteSetting(files, SharedSettingsFile(files), section, key, value);
}

std::string WriteFailureMessage(const std::string& path, int code) {
  std::string message(kWriteFailedIntro);
  message += kLineBreak;
  message += path;
  message += kLineBreak;
  message += FailureReasonText(code);
  return message;
}

double LenientNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The numeric prefix: digits, then optionally a point and more digits. No exponent: a value
  // such as "1E5" reads as 1, so a stray letter never turns a small number into a huge one.
  std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;

  const std::string_view number = text.substr(start, i - start);
  double value = 0.0;
  if (const std::optional<double> read = platform::ParseDecimal(number)) {
    value = *read;
  } else {
    // Beyond a double: a whole part other than zeros overflowed, and the largest finite value
    // keeps later conversions defined; otherwise the value was too small and is 0.
    const std::string_view whole = number.substr(0, number.find('.'));
    const bool overflow = whole.find_first_not_of('0') != std::string_view::npos;
    value = overflow ? std::numeric_limits<double>::max() : 0.0;
  }
  return negative ? -value : value;
}

int LenientInt(std::string_view text) {
  return platform::RoundToInt(LenientNumber(text));
}

}  // namespace vm::settings
