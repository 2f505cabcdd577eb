#pragma once
// The characters a font atlas must hold: printable ASCII plus every character of the texts given. Building
// glyphs only for these keeps a CJK font's atlas small. And a line of text laid out from an atlas's glyphs,
// as the number plates in the world print it.

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace nm::window {

class GlyphSet {
public:
  GlyphSet();

  // Adds the characters of UTF-8 text; malformed bytes are skipped. Returns whether any was new.
  bool add(std::string_view utf8);
  bool contains(char32_t c) const { return codepoints_.count(c) > 0; }
  std::size_t size() const { return codepoints_.size(); }
  // Inclusive ranges as the font loader wants them: pairs of first and last, then a 0.
  std::vector<std::uint16_t> ranges() const;

private:
  std::set<char32_t> codepoints_;
};

// A glyph of a font atlas: its box in the font's pixels from the pen (y down from the line's top), its place
// in the atlas (0..1) and how far it moves the pen.
struct AtlasGlyph {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  float advance;
};

class GlyphAtlas {
public:
  virtual ~GlyphAtlas() = default;
  // The height of a line, in the font's pixels.
  virtual float lineHeight() const = 0;
  // False for a character the atlas lacks.
  virtual bool find(char32_t c, AtlasGlyph& out) const = 0;
};

// A glyph placed on a line: x to the right and y up from the line's middle, in the caller's units; (u0, v0)
// is the atlas at (x0, y0).
struct PlacedGlyph {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// Lays out one line of UTF-8 text centred on the origin, a line `height` high, shrunk to at most maxWidth
// wide. Characters the atlas lacks and glyphs of no size (spaces) give no quad but spaces still move the
// pen. Appends to out, which keeps its capacity, and returns how many glyphs it appended.
std::size_t layoutLine(std::string_view utf8, const GlyphAtlas& atlas, float height, float maxWidth, std::vector<PlacedGlyph>& out);

// Decodes one character from the front of text and drops its bytes; U+FFFD for a malformed sequence.
char32_t nextCodepoint(std::string_view& text);

}  // namespace nm::window
