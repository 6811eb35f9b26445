/*
 * Tests the UTF-16 helpers. AppendUtf16Le adds one code point to a byte string as little-endian
 * units, and AppendUtf8 adds its UTF-8 form. Utf16ToUtf8 turns whole UTF-16 texts back into UTF-8,
 * or gives nullopt for the entire text.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace vm::platform {
namespace {

// Pairs bytes low then high into units, so "\x3D\xD8" gives 0xD83D; an odd trailing byte is
// dropped.
std::u16string UnitsOf(std::string_view littleEndian) {
  std::u16string units;
  for (std::size_t at = 0; at + 1 < littleEndian.size(); at += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(littleEndian[at]) |
                                   static_cast<unsigned char>(littleEndian[at + 1]) << 8);
  }
  return units;
}

TEST(Utf16, EncodesAtThePlaneBoundariesAndReplacesWhatIsNoCharacter) {
  struct Case {
    char32_t codePoint;
    std::u16string units;
  };
  // 0x1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low ten bits 0x200
  // give 0xDE00. Surrogates and anything past 0x10FFFF become U+FFFD.
  const Case cases[] = {
      {U'A', u"A"},
      {0xFFFF, {0xFFFF}},
      {0x10000, {0xD800, 0xDC00}},
      {0x1F600, {0xD83D, 0xDE00}},
      {0x10FFFF, {0xDBFF, 0xDFFF}},
      {0xD800, {0xFFFD}},
      {0xDFFF, {0xFFFD}},
      {0x110000, {0xFFFD}},
  };
  for (const Case& c : cases) {
    std::string bytes = "x";
    AppendUtf16Le(bytes, c.codePoint);
    // Appending must keep what was already in the string.
    EXPECT_EQ(bytes[0], 'x');
    EXPECT_EQ(UnitsOf(std::string_view(bytes).substr(1)), c.units)
        << std::hex << static_cast<unsigned>(c.codePoint);
  }
}

// Every code point there is, through UTF-16 and back, gives its own UTF-8 form.
TEST(Utf16, EveryCodePointRoundTrips) {
  std::string utf16;
  std::string utf8;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not characters; encoded, they would come back as U+FFFD and not as
    // themselves.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    AppendUtf16Le(utf16, c);
    AppendUtf8(utf8, c);
  }
  const std::optional<std::string> decoded = Utf16ToUtf8(UnitsOf(utf16));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(*decoded == utf8);
}

// In the last case a high surrogate is followed by another high one, so the text fails even though
// a valid pair comes after.
TEST(Utf16, SurrogateOutsideAPairFailsTheWholeText) {
  const std::u16string cases[] = {
      {0xD800},       {0xDC00},         {u'a', 0xDBFF},
      {0xD83D, u'a'}, {0xDE00, 0xD83D}, {0xD800, 0xD800, 0xDC00},
  };
  for (const std::u16string& units : cases) {
    EXPECT_EQ(Utf16ToUtf8(units), std::nullopt) << std::hex << static_cast<unsigned>(units[0]);
  }
  // Empty input is a success that gives an empty string, not nullopt.
  EXPECT_EQ(Utf16ToUtf8(u""), "");
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\u00E9\u20AC\U0001F600");
}

}  // namespace
}  // namespace vm::platform
