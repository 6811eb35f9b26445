#include "job/job_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/decimal_text.h"

namespace vm::job {

namespace {

constexpr int kSingleFigures = 7;  // what single precision carries

// "1.5e+07" as "15000000", "1.25e-05" as "0.0000125": the same digits without an exponent.
std::string WithoutExponent(const std::string& text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  // The mantissa has one digit before its point: the point moves `exponent` places right.
  const int point = 1 + exponent;
  if (point <= 0) return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (static_cast<std::size_t>(point) >= digits.size()) {
    return digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  }
  return digits.substr(0, static_cast<std::size_t>(point)) + "." +
         digits.substr(static_cast<std::size_t>(point));
}

}  // namespace

std::string SignedInteger(long long value) {
  char text[24];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  (void)error;  // 24 characters hold every long long
  const std::string digits(text, end);
  return value < 0 ? digits : " " + digits;
}

std::string SignedSingle(float value) {
  if (!std::isfinite(value) || value == 0) return " 0";  // -0 too: never "-0" in a job
  const bool negative = value < 0;
  const std::string digits =
      WithoutExponent(platform::SignificantDecimal(std::fabs(static_cast<double>(value)),
                                                   kSingleFigures));
  return (negative ? "-" : " ") + digits;
}

}  // namespace vm::job
