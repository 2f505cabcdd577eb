/*
 * Collects the characters of added texts on top of printable ASCII and turns them into ranges of
 * code points. Adding a text tells whether the set grew, and broken or unsupported characters
 * leave it unchanged.
 */
#include "platform/window/glyph_set.h"

#include <gtest/gtest.h>

namespace nm::window {
namespace {

TEST(GlyphSet, HoldsAsciiAndTheCharactersOfTheTextsAdded) {
  GlyphSet glyphs;
  const std::size_t ascii = glyphs.size();
  // The characters 0x20 to 0x7e, both included.
  EXPECT_EQ(ascii, 95u);
  EXPECT_FALSE(glyphs.add("Coins 3500"));
  EXPECT_TRUE(glyphs.add("购买成功"));
  EXPECT_TRUE(glyphs.contains(U'购'));
  EXPECT_EQ(glyphs.size(), ascii + 4);
  EXPECT_FALSE(glyphs.add("成功"));
}

TEST(GlyphSet, RangesMergeNeighboursAndEndInZero) {
  GlyphSet glyphs;
  glyphs.add("\u4e00\u4e01\u4e03");
  const auto ranges = glyphs.ranges();
  // Pairs of first and last, both inclusive. 4e00 and 4e01 join, while 4e03 pairs with itself
  // because 4e02 is missing.
  const std::vector<std::uint16_t> expected{0x20, 0x7e, 0x4e00, 0x4e01, 0x4e03, 0x4e03, 0};
  EXPECT_EQ(ranges, expected);
}

TEST(GlyphSet, MalformedUtf8IsSkippedNotRead) {
  struct Case {
    std::string bytes;
    char32_t first;
  };
  // The literal "\xff" "A" is split because A is a hex digit and would otherwise become part of
  // the escape.
  for (const Case& c : {Case{"\xe8\xb4\xad", U'购'}, Case{"\xe8\xb4", 0xfffd}, Case{"\xff" "A", 0xfffd},
                        Case{"\xc3\x28", 0xfffd}, Case{"\xf0\x9f\x9a\x97", U'\U0001F697'}}) {
    std::string_view text = c.bytes;
    EXPECT_EQ(nextCodepoint(text), c.first);
  }
  GlyphSet glyphs;
  const std::size_t before = glyphs.size();
  EXPECT_FALSE(glyphs.add("\xe8\xb4\xff\x01\xf0\x9f\x9a\x97"));  // broken, control and beyond the BMP
  EXPECT_EQ(glyphs.size(), before);
}

}  // namespace
}  // namespace nm::window
