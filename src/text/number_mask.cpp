#include "text/number_mask.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace vm::text {
namespace {

struct Field {
  std::size_t length = 0;             // characters of the mask the field covers; 0: no field here
  std::size_t integerPositions = 0;  // "#" before the point
  std::size_t decimals = 0;          // "#" after the point
};

std::size_t CountHashes(std::string_view mask, std::size_t from) {
  std::size_t n = 0;
  while (from + n < mask.size() && mask[from + n] == '#') ++n;
  return n;
}

// The field that starts at `at`, if any. A point belongs to the field only when a "#" follows
// it, so "#." is a one-position field followed by a literal point.
Field FieldAt(std::string_view mask, std::size_t at) {
  Field field;
  field.integerPositions = CountHashes(mask, at);
  std::size_t end = at + field.integerPositions;
  if (end + 1 < mask.size() && mask[end] == '.' && mask[end + 1] == '#') {
    field.decimals = CountHashes(mask, end + 1);
    end += 1 + field.decimals;
  }
  field.length = end - at;
  return field;
}

// A magnitude as decimal digits, rounded to `decimals` places with ties to even.
struct Digits {
  std::string integer;   // at least "0"
  std::string fraction;  // exactly `decimals` digits
};

Digits RoundedDigits(double magnitude, std::size_t decimals) {
  // Shortest text that reads back as the same double; fixed notation of the largest double is
  // 309 digits, of the smallest subnormal about 330 characters.
  std::array<char, 512> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                    std::chars_format::fixed);
  std::string_view text = error == std::errc{} ? std::string_view(buffer.data(), end - buffer.data())
                                               : std::string_view("0");
  const std::size_t point = text.find('.');
  const std::string_view integerText = text.substr(0, point);
  const std::string_view fractionText =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);

  std::string kept(integerText);
  kept.append(fractionText.substr(0, decimals));
  if (fractionText.size() > decimals) {
    const std::string_view dropped = fractionText.substr(decimals);
    bool roundUp = dropped[0] > '5';
    if (dropped[0] == '5') {
      const bool moreAfterHalf = dropped.find_first_not_of('0', 1) != std::string_view::npos;
      const bool lastKeptOdd = (kept.back() - '0') % 2 == 1;
      roundUp = moreAfterHalf || lastKeptOdd;
    }
    if (roundUp) {
      std::size_t i = kept.size();
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept.insert(kept.begin(), '1');
      } else {
        ++kept[i - 1];
      }
    }
  } else {
    kept.append(decimals - fractionText.size(), '0');
  }

  Digits digits;
  digits.integer = kept.substr(0, kept.size() - decimals);
  digits.fraction = kept.substr(kept.size() - decimals);
  return digits;
}

std::string FormatField(double value, const Field& field) {
  if (!std::isfinite(value)) value = 0.0;
  const Digits digits = RoundedDigits(std::fabs(value), field.decimals);
  const bool allZero = digits.integer.find_first_not_of('0') == std::string::npos &&
                       digits.fraction.find_first_not_of('0') == std::string::npos;
  const bool negative = std::signbit(value) && !allZero;

  std::string number = negative ? "-" : "";
  number += digits.integer;
  if (field.decimals > 0) {
    number += '.';
    number += digits.fraction;
  }
  const std::size_t used = digits.integer.size() + (negative ? 1 : 0);
  const std::size_t blanks = used < field.integerPositions ? field.integerPositions - used : 0;
  return std::string(blanks, ' ') + number;
}

}  // namespace

std::string FormatMaskFields(std::span<const double> values, std::string_view mask) {
  std::string out;
  std::size_t nextValue = 0;
  std::size_t i = 0;
  while (i < mask.size()) {
    const Field field = FieldAt(mask, i);
    if (field.length == 0) {
      out += mask[i++];
      continue;
    }
    if (nextValue < values.size()) {
      out += FormatField(values[nextValue++], field);
    } else {
      out.append(mask.substr(i, field.length));
    }
    i += field.length;
  }
  return out;
}

std::string FormatMask(double value, std::string_view mask) {
  return FormatMaskFields(std::span<const double>(&value, 1), mask);
}

std::string FormatArea(double width, double height) {
  const std::array<double, 2> values{width, height};
  return FormatMaskFields(values, kAreaMask);
}

}  // namespace vm::text
