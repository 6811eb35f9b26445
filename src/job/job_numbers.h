// Numbers as the print job writes them: a blank in front of values of zero or more, a minus
// sign in front of the others, so "/cols 45 def" and "/cols -3 def" line up the same way.
#pragma once

#include <string>

namespace vm::job {

// 5 gives " 5", -3 gives "-3".
std::string SignedInteger(long long value);

// The value as single precision in its shortest form of at most 7 significant digits, without
// exponent or trailing zeros, signed like SignedInteger: 33.5f gives " 33.5".
std::string SignedSingle(float value);

}  // namespace vm::job
