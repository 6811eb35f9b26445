#include "settings/settings_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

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

// The disk-full reason number; like 3 and 5 it is not a system error number, so it gets no words.
constexpr int kDiskFullCode = 112;

std::string FailureReasonText(int code) {
  for (const FailureReason& reason : kFailureReasons) {
    if (reason.code == code) return std::string(reason.text);
  }
  std::string text = "Error " + std::to_string(code);
  // The description, unlike strerror's message, is the same English whatever the user's locale.
  const char* words = code > 0 && code != kDiskFullCode ? strerrordesc_np(code) : nullptr;
  if (words != nullptr) {
    text += " - ";
    text += words;
  }
  return text;
}

void ShowFailure(const SettingsFiles& files, const WriteFailure& failure) {
  if (files.ui == nullptr) return;
  files.ui->messageBox(WriteFailureMessage(failure.path, failure.code), std::string(kProductName),
                       ui::MessageIcon::Error, ui::MessageButtons::Ok);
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
  WriteFailure failure{path, result.code};
  if (files.collecting == nullptr) {
    ShowFailure(files, failure);
    return false;
  }
  std::vector<WriteFailure>& failed = files.collecting->files;
  const bool listed = std::any_of(failed.begin(), failed.end(),
                                  [&path](const WriteFailure& f) { return f.path == path; });
  if (!listed) failed.push_back(std::move(failure));
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr long kExponentCap = 1'000'000;

// m for digits that read as 0.d... x 10^m: "123" is 3, "0.05" is -1. Digits that are all zero
// give a value far below any magnitude, so they never count as large.
long DecimalMagnitude(std::string_view digits) {
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return -2 * kExponentCap;
  if (first < point) return static_cast<long>(point - first);
  return -static_cast<long>(first - point - 1);
}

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

bool CollectWriteFailures(SettingsFiles& files, WriteFailureLog& log) {
  if (files.collecting != nullptr) return false;
  log.files.clear();
  files.collecting = &log;
  return true;
}

void ShowWriteFailures(SettingsFiles& files) {
  if (files.collecting == nullptr) return;
  // Taken before showing: the message box runs events, and a command started from one collects
  // its own failures.
  const std::vector<WriteFailure> failed = std::move(files.collecting->files);
  files.collecting->files.clear();
  files.collecting = nullptr;
  for (const WriteFailure& failure : failed) ShowFailure(files, failure);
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
  // The numeric prefix: digits, then optionally a point and more digits, then optionally an
  // exponent. A letter E counts only with digits after it, so "2e" and "3E+" stop before it.
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  const std::string_view mantissa = text.substr(start, i - start);
  long exponent = 0;  // held below kExponentCap, which is past any double
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    const bool exponentNegative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) {
        exponent = std::min(exponent * 10 + (text[j] - '0'), kExponentCap);
        ++j;
      }
      if (exponentNegative) exponent = -exponent;
      i = j;
    }
  }

  double value = 0.0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value,
                                      std::chars_format::general);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Beyond a double: a number of at least 1 overflowed, and the largest finite value keeps
    // later conversions defined; a smaller one was too small and is 0.
    value = DecimalMagnitude(mantissa) + exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (error != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

int LenientInt(std::string_view text) {
  return platform::RoundToInt(LenientNumber(text));
}

}  // namespace vm::settings
