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

// Capitals and digits as 10 x 20 pixel boxes a pen step of 12 apart, each in its own column of the atlas; a
// space only moves the pen; nothing else is in it.
class BoxAtlas final : public GlyphAtlas {
public:
  float lineHeight() const override { return 40; }
  bool find(char32_t c, AtlasGlyph& out) const override {
    if (c == U' ') {
      out = {.x0 = 0, .y0 = 0, .x1 = 0, .y1 = 0, .u0 = 0, .v0 = 0, .u1 = 0, .v1 = 0, .advance = 12};
      return true;
    }
    if (!((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))) return false;
    const float u = static_cast<float>(c) / 128.0f;
    out = {.x0 = 1, .y0 = 10, .x1 = 11, .y1 = 30, .u0 = u, .v0 = 0.25f, .u1 = u + 0.005f, .v1 = 0.5f, .advance = 12};
    return true;
  }
};

TEST(PlateText, EachPrintedCharacterBecomesAQuadCentredOnTheLine) {
  const BoxAtlas atlas;
  std::vector<PlacedGlyph> quads;
  // A line 0.08 high: 40 pixels to 0.08, so a pixel is 0.002.
  EXPECT_EQ(layoutLine("NM 24", atlas, 0.08f, 1.0f, quads), 4u);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_NEAR(quads.front().x0, -quads.back().x1, 1e-6f) << "centred across";
  EXPECT_NEAR(quads.front().x0, (-30 + 1) * 0.002f, 1e-6f);
  EXPECT_NEAR(quads[0].y0, -0.02f, 1e-6f);
  EXPECT_NEAR(quads[0].y1, 0.02f, 1e-6f) << "centred up and down, y up";
  EXPECT_FLOAT_EQ(quads[0].v0, 0.5f) << "the glyph's bottom row at its bottom edge";
  EXPECT_NEAR(quads[2].x0 - quads[1].x0, 24 * 0.002f, 1e-6f) << "the space moved the pen";
  EXPECT_FLOAT_EQ(quads[0].u0, static_cast<float>('N') / 128.0f);
  EXPECT_FLOAT_EQ(quads[3].u0, static_cast<float>('4') / 128.0f);

  // Appends, and a lacking character gives nothing; other text, other glyphs.
  EXPECT_EQ(layoutLine("ab?Z", atlas, 0.08f, 1.0f, quads), 1u);
  EXPECT_FLOAT_EQ(quads.back().u0, static_cast<float>('Z') / 128.0f);
  EXPECT_EQ(layoutLine("", atlas, 0.08f, 1.0f, quads), 0u);
}

TEST(PlateText, ALongLineShrinksToTheWidthItIsGiven) {
  const BoxAtlas atlas;
  std::vector<PlacedGlyph> quads;
  layoutLine("ABCDEFGHIJKLMNOPQRST", atlas, 0.08f, 0.4f, quads);
  ASSERT_EQ(quads.size(), 20u);
  // 240 pixels of pen at 0.4 wide; the boxes end a pixel short of the pen.
  const float pixel = 0.4f / 240;
  EXPECT_NEAR(quads.front().x0, -0.2f + pixel, 1e-5f);
  EXPECT_NEAR(quads.back().x1, 0.2f - pixel, 1e-5f);
  EXPECT_NEAR(quads[0].y1 - quads[0].y0, 20 * pixel, 1e-5f) << "shrunk alike both ways";
}

}  // namespace
}  // namespace nm::window
