// Numbers as file text: the same digits as the C library writes in the "C" locale, whatever locale
// the program runs under, and only plain decimal text read back.
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/german_locale.h"

namespace vm::platform {
namespace {

// The formats the program writes: margins, custom paper sizes and margins, and JSON.
struct Format {
  const char* pattern;  // printf pattern of the "C" locale, the reference
  int decimals, width;  // FixedDecimal arguments; decimals < 0: SignificantDecimal with 6 figures
};
constexpr Format kFormats[] = {{"%.4f", 4, 0}, {"%.5f", 5, 0}, {"%10.5f", 5, 10}, {"%.6g", -1, 0}};

const std::vector<double> kValues = {
    0, -0.0, 1, -1, 0.5, 2834.6, 28.346 * 100, 612, 612.0765, 1000.5, 0.125, 2.675, 1e-7,
    123456789.5, 1e21, -3.25e-5, 1e300, std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::max()};

std::string Reference(const Format& format, double value) {
  const int length = std::snprintf(nullptr, 0, format.pattern, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.pattern, value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string Ours(const Format& format, double value) {
  return format.decimals < 0 ? SignificantDecimal(value, 6)
                             : FixedDecimal(value, format.decimals, format.width);
}

TEST(DecimalText, WritesWhatPrintfWritesInTheCLocaleUnderAGermanLocaleToo) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::vector<std::string> expected;
  for (const Format& format : kFormats) {
    for (double value : kValues) expected.push_back(Reference(format, value));
  }
  for (bool german : {false, true}) {
    std::optional<test::GermanLocale> locale;
    if (german) {
      locale.emplace();
      ASSERT_TRUE(test::GermanLocale::active()) << test::kGermanLocale << " is missing";
    }
    std::size_t next = 0;
    for (const Format& format : kFormats) {
      for (double value : kValues) {
        EXPECT_EQ(Ours(format, value), expected[next++])
            << format.pattern << " of " << value << (german ? " under German" : "");
      }
    }
  }
  EXPECT_EQ(FixedDecimal(NAN, 2), "0.00");
  EXPECT_EQ(FixedDecimal(-INFINITY, 5, 10), "   0.00000");
  EXPECT_EQ(SignificantDecimal(INFINITY, 6), "0");
}

TEST(DecimalText, ReadsOnlyPlainDecimalText) {
  test::GermanLocale german;
  ASSERT_TRUE(test::GermanLocale::active()) << test::kGermanLocale << " is missing";
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2834.6", 2834.6}, {"612.00000", 612}, {"-0.5", -0.5}, {".5", 0.5},      {"5.", 5},
      {"007", 7},         {"2834,6", {}},     {"", {}},       {"-", {}},        {".", {}},
      {"+5", {}},         {" 5", {}},         {"5 ", {}},     {"1e5", {}},      {"1.2.3", {}},
      {"inf", {}},        {"nan", {}},        {"0x10", {}},   {"--5", {}},      {"5-", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
  // Beyond a double either way is no number; the largest double reads back as itself.
  EXPECT_FALSE(ParseDecimal(std::string(400, '9')));
  EXPECT_FALSE(ParseDecimal("0." + std::string(400, '0') + "1"));
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(ParseDecimal(FixedDecimal(largest, 0)), largest);
}

}  // namespace
}  // namespace vm::platform
