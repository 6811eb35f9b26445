// Picture masks for numbers shown to the user: "#.##", "###.##", "#%" and the like.
//
// A mask is literal text around number fields. A field is a run of "#" digit positions,
// optionally followed by "." and more "#" positions for the decimals. The rules:
// - The value is rounded to as many decimals as the field has "#" after the point and always
//   shown with exactly that many decimals.
// - Rounding works on the shortest decimal text of the value (the digits a person would read for
//   it), ties to even. So 2.675 in "#.##" is "2.68" although the nearest double lies just below
//   it, while 2.665 is "2.66" and 0.5 in "#" is "0". Exact binary ties such as 0.125 round the
//   same way printf would round them.
// - Leading digit positions without a digit become blanks: 5.5 in "###.##" is "  5.50".
// - An integer part wider than the field is shown in full: 254 in "#.#" is "254.0".
// - A value below 1 keeps a "0" before the point: 0.5 in "#.##" is "0.50".
// - A negative value gets "-" just before its digits; the sign takes a blank position when one is
//   left, otherwise the text grows. A value that rounds to zero shows no sign.
// - A value that is not finite (NaN, infinity) is shown as 0, so a broken computation gives a
//   harmless field instead of "nan" text.
// - Everything that is not part of a field is copied as it is, so "#%" of 100 is "100%".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vm::text {

// Margins and the margin fields of the margins dialog, in the user's unit.
inline constexpr std::string_view kMarginMask = "###.##";
// The printable area of the margins dialog: width, then height, in the user's unit.
inline constexpr std::string_view kAreaMask = "###.## x ###.##";

// The mask with its number fields filled by `values` in order. Fields beyond the last value are
// copied as literal text.
std::string FormatMaskFields(std::span<const double> values, std::string_view mask);

// The mask with its first number field showing `value`.
std::string FormatMask(double value, std::string_view mask);

// "width x height" in kAreaMask, both already converted to the user's unit.
std::string FormatArea(double width, double height);

}  // namespace vm::text
