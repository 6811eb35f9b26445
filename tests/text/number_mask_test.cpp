#include "text/number_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace vm::text {
namespace {

struct MaskCase {
  double value;
  const char* mask;
  const char* expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.value << " in \"" << c.mask << "\"";
}

class FormatMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatMaskTest, Formats) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(FormatMask(c.value, c.mask), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, FormatMaskTest,
    ::testing::Values(
        // Exactly the stated decimals, padded with zeros.
        MaskCase{254.0, "#.#", "254.0"}, MaskCase{25.4, "#.##", "25.40"},
        MaskCase{10.0, "#.###", "10.000"},
        // Missing leading digits become blanks; a wide integer part is shown in full.
        MaskCase{5.5, "###.##", "  5.50"}, MaskCase{200.77, "###.##", "200.77"},
        MaskCase{12345.678, "###.##", "12345.68"},
        // Below 1 a zero stands before the point and takes a position.
        MaskCase{0.5, "#.##", "0.50"}, MaskCase{0.004, "###.##", "  0.00"},
        MaskCase{0.25, ".##", "0.25"},
        // A mask without decimals shows no point.
        MaskCase{100.0, "#%", "100%"}, MaskCase{7.0, "###", "  7"}, MaskCase{5.0, "#.", "5."},
        // Negative values: the sign sits before the digits and fills a free blank.
        MaskCase{-5.5, "###.##", " -5.50"}, MaskCase{-254.0, "#.#", "-254.0"},
        MaskCase{-0.5, "#.##", "-0.50"},
        // Zero after rounding carries no sign.
        MaskCase{-0.001, "#.##", "0.00"}, MaskCase{-0.0, "#.#", "0.0"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatMaskTest,
    ::testing::Values(
        // Carries run through every digit and can widen the integer part.
        MaskCase{9.96, "#.#", "10.0"}, MaskCase{99.999, "###.##", "100.00"},
        MaskCase{0.96, "#.#", "1.0"}, MaskCase{-9.96, "#.#", "-10.0"},
        MaskCase{999.5, "#", "1000"},
        // The decimal value decides, not the double just below it.
        MaskCase{2.675, "#.##", "2.68"}, MaskCase{1.015, "#.##", "1.02"},
        MaskCase{0.15, "#.#", "0.2"},
        // Ties go to the even digit.
        MaskCase{2.665, "#.##", "2.66"}, MaskCase{0.125, "#.##", "0.12"},
        MaskCase{0.5, "#", "0"}, MaskCase{1.5, "#", "2"}, MaskCase{2.5, "#%", "2%"},
        // Anything beyond the half rounds up.
        MaskCase{2.6650001, "#.##", "2.67"}, MaskCase{0.4999, "#", "0"},
        // Values made with single-precision factors land just below the decimal value.
        MaskCase{720.0 * static_cast<double>(25.4f) / 72.0, "#.#", "254.0"}));

TEST(FormatMask, NonFiniteValuesShowZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatMask(nan, "#.##"), "0.00");
  EXPECT_EQ(FormatMask(inf, "###.##"), "  0.00");
  EXPECT_EQ(FormatMask(-inf, "#%"), "0%");
}

TEST(FormatMask, ExtremeMagnitudesStayWithinTheirDigits) {
  const std::string largest = FormatMask(std::numeric_limits<double>::max(), "#.#");
  EXPECT_EQ(largest.size(), 311u);  // 309 integer digits, the point and one decimal
  EXPECT_EQ(largest.substr(0, 4), "1797");
  EXPECT_EQ(largest.substr(largest.size() - 2), ".0");
  EXPECT_EQ(FormatMask(std::numeric_limits<double>::denorm_min(), "#.###"), "0.000");
}

TEST(FormatMask, LiteralTextAroundTheFieldIsKept) {
  EXPECT_EQ(FormatMask(3.14159, "about #.## in"), "about 3.14 in");
  EXPECT_EQ(FormatMask(3.0, "no field"), "no field");
  EXPECT_EQ(FormatMask(3.0, ""), "");
}

TEST(FormatMaskFields, FillsFieldsInOrderAndKeepsUnfilledFieldsAsText) {
  const std::array<double, 2> two{569.08 * 0.3528, 815.96 * 0.3528};
  EXPECT_EQ(FormatMaskFields(two, kAreaMask), "200.77 x 287.87");
  const std::array<double, 1> one{1.0};
  EXPECT_EQ(FormatMaskFields(one, kAreaMask), "  1.00 x ###.##");
}

TEST(FormatArea, ShowsWidthByHeight) {
  EXPECT_EQ(FormatArea(5.5, 1234.567), "  5.50 x 1234.57");
  EXPECT_EQ(FormatArea(std::nan(""), 0.5), "  0.00 x   0.50");
}

}  // namespace
}  // namespace vm::text
