// The stored curve table: 24 numbers 0-255 kept in the order of the settings text, three blocks
// (cyan, magenta, yellow) of four x, y points from point 4 down to point 1. The program only keeps
// it and writes it back; nothing draws with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vm::settings {

inline constexpr std::size_t kCurveTableSize = 24;
using CurveTable = std::array<std::uint8_t, kCurveTableSize>;

inline constexpr std::string_view kDefaultCurveTableText =
    "FFFFADAE57560000FFE3ADAE57560000FFFFADAE57560000";

// Two upper-case hexadecimal digits per number: 48 characters.
std::string EncodeCurveTable(const CurveTable& table);

// Reads pairs of hexadecimal digits (either case). Numbers the text is too short for are 0, and
// so is a pair that is not hexadecimal; characters past the 48th are ignored.
CurveTable DecodeCurveTable(std::string_view text);

}  // namespace vm::settings
