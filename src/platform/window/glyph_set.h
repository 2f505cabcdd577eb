#pragma once
// The characters a font atlas must hold: printable ASCII plus every character of the texts given. Building
// glyphs only for these keeps a CJK font's atlas small.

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

// Decodes one character from the front of text and drops its bytes; U+FFFD for a malformed sequence.
char32_t nextCodepoint(std::string_view& text);

}  // namespace nm::window
