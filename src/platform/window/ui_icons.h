#pragma once
// The pictures of the user interface. An image names its picture by its sprite's name; the names below
// are drawn from the icon font (Material Icons, from Debian's fonts-material-design-icons-iconfont) or, where
// it has no fitting glyph, as vector shapes. A sprite with a loaded texture shows the texture instead.

#include <cstdint>
#include <string_view>

namespace nm::window {

inline constexpr const char* kIconFontFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

enum class Shape { None, Glyph, Coin, PipOn, PipOff, Disc, RevCounter, Scenery };

struct Icon {
  Shape shape = Shape::None;
  char16_t glyph = 0;  // for Shape::Glyph
  int picture = 0;     // for Shape::Scenery: a Scenery (ui_pictures.h)
};

// None for a name without a picture.
Icon iconFor(std::string_view spriteName);

// Every glyph iconFor can name, for the font atlas; ends with 0.
const std::uint16_t* iconGlyphRanges();

}  // namespace nm::window
