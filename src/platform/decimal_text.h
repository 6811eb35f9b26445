// Numbers as text in the program's files, jobs, JSON and picture headers. The desktop program runs
// under the user's locale, where the C library writes and reads "2834,6"; these never look at the
// locale, so a number always has a point before its decimals and reads back as itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm::platform {

// `decimals` digits after the point, the last one rounded as printf("%.*f") rounds the exact
// binary value; the text is at least `width` characters, blanks in front. Not-a-number and
// infinity are written as 0, so a broken computation never puts "nan" into a file.
std::string FixedDecimal(double value, int decimals, int width = 0);

// At most `figures` significant digits without trailing zeros, with an exponent only for very
// large or small values: printf("%.*g"). Not-a-number and infinity are written as 0.
std::string SignificantDecimal(double value, int figures);

// The whole text as a decimal number: an optional "-", digits with at most one point among them
// ("12", "-0.5", ".5", "5."), nothing else; no blanks, no exponent. Nothing for any other text and
// for a number beyond the range of a double.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace vm::platform
