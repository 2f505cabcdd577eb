/*
 * Turns UTF-8 text into code points, collects the distinct ones a font atlas must hold, and places
 * a line's glyphs as textured quads. The set and the layout read text through the same decoder, so
 * they agree on what counts as a character. Layout takes two passes: the first adds up the
 * advances to find the scale, the second places the quads.
 */
#include "platform/window/glyph_set.h"

namespace nm::window {

GlyphSet::GlyphSet() {
  for (char32_t c = 0x20; c < 0x7f; ++c) codepoints_.insert(c);
}

// The text must not be empty, since the lead byte is read at once. A broken sequence drops the
// bytes before the offending one, which then starts the next character.
char32_t nextCodepoint(std::string_view& text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return 0xfffd;
  }
  // The mask keeps the lead byte's payload: E2 82 AC starts with 2, then grows to 0x82 and 0x20AC.
  char32_t c = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) {
      text.remove_prefix(i);
      return 0xfffd;
    }
    c = (c << 6) | (byte(i) & 0x3f);
  }
  text.remove_prefix(length);
  return c;
}

bool GlyphSet::add(std::string_view utf8) {
  bool added = false;
  while (!utf8.empty()) {
    const char32_t c = nextCodepoint(utf8);
    // The atlas holds the basic multilingual plane only; control characters draw nothing.
    if (c < 0x20 || c == 0xfffd || c > 0xffff) continue;
    added |= codepoints_.insert(c).second;
  }
  return added;
}

std::vector<std::uint16_t> GlyphSet::ranges() const {
  std::vector<std::uint16_t> out;
  for (const char32_t c : codepoints_) {
    // The set iterates in ascending order, so a neighbour extends the last pair; plain ASCII gives
    // 0x20, 0x7e, 0.
    if (!out.empty() && out.back() + 1u == c) {
      out.back() = static_cast<std::uint16_t>(c);
    } else {
      out.push_back(static_cast<std::uint16_t>(c));
      out.push_back(static_cast<std::uint16_t>(c));
    }
  }
  out.push_back(0);
  return out;
}

}  // namespace nm::window

namespace nm::window {

std::size_t layoutLine(std::string_view utf8, const GlyphAtlas& atlas, float height, float maxWidth, std::vector<PlacedGlyph>& out) {
  const float line = atlas.lineHeight();
  if (line <= 0 || height <= 0) return 0;
  AtlasGlyph g{};
  float width = 0;
  for (std::string_view rest = utf8; !rest.empty();) {
    if (atlas.find(nextCodepoint(rest), g)) width += g.advance;
  }
  float scale = height / line;
  // Too wide a line shrinks in height as well, keeping its proportions.
  if (width * scale > maxWidth && width > 0) scale = maxWidth / width;
  const std::size_t first = out.size();
  float pen = -0.5f * width;
  const float top = 0.5f * line;
  for (std::string_view rest = utf8; !rest.empty();) {
    if (!atlas.find(nextCodepoint(rest), g)) continue;
    if (g.x1 > g.x0 && g.y1 > g.y0) {
      out.push_back({.x0 = (pen + g.x0) * scale, .y0 = (top - g.y1) * scale, .x1 = (pen + g.x1) * scale, .y1 = (top - g.y0) * scale,
                     .u0 = g.u0, .v0 = g.v1, .u1 = g.u1, .v1 = g.v0});
    }
    pen += g.advance;
  }
  return out.size() - first;
}

}  // namespace nm::window
