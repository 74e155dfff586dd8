/*
 * Checks DecodeUtf8 and ValidUtf8 against fixed byte strings, well-formed and malformed. One table
 * feeds the same bytes to both functions, so a case passes only if the code points and the
 * repaired bytes carry their replacements at the same places.
 */
#include <gtest/gtest.h>

#include "engine/core/Utf8.h"

using engine::DecodeUtf8;
using engine::ValidUtf8;

TEST(Utf8, DecodesMultiByteTextAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("Aé✓😀"), (std::u32string{U'A', U'é', U'✓', U'😀'}));
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
  // The literal is split because a hex escape takes in each hex digit that follows it: written as
  // one, the b would become part of the escape.
  EXPECT_EQ(DecodeUtf8("\xFF" "b"), (std::u32string{0xFFFD, U'b'}));
  EXPECT_EQ(DecodeUtf8("\xE2\x9C" "c"), (std::u32string{0xFFFD, 0xFFFD, U'c'}));
}

// The renderer and the table reader read the same bytes the same way: each
// case gives its code points and, for stored text, its repaired bytes.
TEST(Utf8, DecodingAndRepairAgreeOnWhatIsWellFormed) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string decoded;
    std::string repaired;
  };
  // UTF-8 form of U+FFFD. A case with two 0xFFFD in decoded has r + r in repaired, one for each
  // replaced byte.
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xF4\x8F\xBF\xBF",
       {0x7F, 0x80, 0x7FF, 0x800, 0x10FFFF}, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xF4\x8F\xBF\xBF"},
      {"overlong two-byte slash", "\xC0\xAF", {0xFFFD, 0xFFFD}, r + r},
      {"overlong three-byte form", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, r + r + r},
      {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, r + r + r + r},
      {"a lead byte no sequence has", "\xF8" "a", {0xFFFD, U'a'}, r + "a"},
      {"a lone continuation byte", "a\x80" "b", {U'a', 0xFFFD, U'b'}, "a" + r + "b"},
      {"a sequence cut short by the end", "\xF0\x9F\x98", {0xFFFD, 0xFFFD, 0xFFFD}, r + r + r},
      {"empty", "", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.decoded) << c.name;
    EXPECT_EQ(ValidUtf8(c.bytes), c.repaired) << c.name;
  }
}
