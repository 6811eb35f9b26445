/*
 * Turns doubles into decimal text and back with std::to_chars and std::from_chars, which ignore
 * the locale. Both writers first replace not-a-number and infinity with 0 through Finite.
 * FixedDecimal writes into a buffer sized for the longest finite double, then pads with blanks on
 * the left. ParseDecimal checks the shape of the text by hand before from_chars reads it, so a
 * plus sign, blanks, an exponent, "inf" and "nan" are all refused.
 */
#include "platform/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vm::platform {

namespace {

// The longest fixed text of a finite double: a sign, 309 whole digits and the point.
constexpr int kLongestWholePart = std::numeric_limits<double>::max_exponent10 + 3;

// Shown this precisely a double is exact; more digits would only be zeros after it.
constexpr int kMostDecimals = 1100;

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

}  // namespace

std::string FixedDecimal(double value, int decimals, int width) {
  decimals = std::clamp(decimals, 0, kMostDecimals);
  // Sized for any whole part plus the decimals; should to_chars still fail, the text is empty and
  // only the padding remains.
  std::string text(static_cast<std::size_t>(kLongestWholePart + decimals), '\0');
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), Finite(value),
                                          std::chars_format::fixed, decimals);
  text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
  // FixedDecimal(3.14159, 2, 6) gives "3.14", padded to "  3.14".
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

std::string SignificantDecimal(double value, int figures) {
  // From 1 up to 17, the digits that tell any two doubles apart.
  figures = std::clamp(figures, 1, std::numeric_limits<double>::max_digits10);
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, Finite(value),
                                          std::chars_format::general, figures);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::optional<double> ParseDecimal(std::string_view text) {
  const std::size_t digitsFrom = !text.empty() && text.front() == '-' ? 1 : 0;
  bool sawDigit = false, sawPoint = false;
  for (std::size_t i = digitsFrom; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      sawDigit = true;
    } else if (text[i] == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      return std::nullopt;
    }
  }
  // Refuses "", "-", "." and "-.".
  if (!sawDigit) return std::nullopt;
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::fixed);
  // A number too large for a double fails here.
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace vm::platform
