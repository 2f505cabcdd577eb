/*
 * Maps sprite names to pictures through one constant table. Both functions read that table:
 * iconFor() looks a name up when an image is drawn, and iconGlyphRanges() lists the table's glyphs
 * for the font atlas. A glyph added to the table therefore reaches the atlas without a second
 * edit.
 */
#include "platform/window/ui_icons.h"

#include <array>
#include <vector>

#include "platform/window/ui_pictures.h"

namespace nm::window {
namespace {

struct Named {
  std::string_view name;
  Icon icon;
};

constexpr Icon glyph(char16_t c) { return {Shape::Glyph, c, 0}; }

// Names are matched exactly, capitals and spaces included, and the array's length follows from its
// entries. Two names may share a glyph, as "camera" and "video" do. Scenes carry their Scenery
// value as an int, which the drawing code casts back.
constexpr std::array kIcons{
    Named{"coin", {Shape::Coin, 0, 0}},
    Named{"token", glyph(0xe8e0)},       // toll
    Named{"chest", glyph(0xe8b1)},       // redeem
    Named{"lock", glyph(0xe897)},
    Named{"check", glyph(0xe86c)},       // check_circle
    Named{"owned", glyph(0xe876)},       // done
    Named{"toggle on", glyph(0xe9f6)},
    Named{"toggle off", glyph(0xe9f5)},
    Named{"speed", glyph(0xe9e4)},
    Named{"police", glyph(0xef56)},      // local_police
    Named{"nitrous", glyph(0xea0b)},     // bolt
    Named{"back", glyph(0xe5c4)},        // arrow_back
    Named{"next", glyph(0xe5e1)},        // arrow_forward_ios
    Named{"previous", glyph(0xe5e0)},    // arrow_back_ios
    Named{"upgrade", glyph(0xe869)},     // build
    Named{"paint", glyph(0xe40a)},       // palette
    Named{"sticker", glyph(0xe243)},     // format_paint
    Named{"rim", glyph(0xe019)},         // album
    Named{"suspension", glyph(0xea16)},  // height
    Named{"camber", glyph(0xe3e2)},      // filter_tilt_shift
    Named{"caliper", glyph(0xe57b)},     // trip_origin
    Named{"plate", glyph(0xea67)},       // badge
    Named{"settings", glyph(0xe8b8)},
    Named{"pause", glyph(0xe034)},
    Named{"camera", glyph(0xe04b)},      // videocam
    Named{"star", glyph(0xe838)},
    Named{"current", glyph(0xe037)},     // play_arrow
    Named{"timer", glyph(0xe425)},
    Named{"car", glyph(0xe531)},         // directions_car
    Named{"video", glyph(0xe04b)},
    Named{"quit", glyph(0xe879)},        // exit_to_app
    Named{"pointer", glyph(0xe5c5)},     // arrow_drop_down
    Named{"combo", glyph(0xe80e)},       // whatshot
    Named{"Level Pip On", {Shape::PipOn, 0, 0}},
    Named{"Level Pip Off", {Shape::PipOff, 0, 0}},
    Named{"disc", {Shape::Disc, 0, 0}},
    Named{"rev counter", {Shape::RevCounter, 0, 0}},
    Named{"Loading Highway", {Shape::Scenery, 0, static_cast<int>(Scenery::Highway)}},
    Named{"Loading Night", {Shape::Scenery, 0, static_cast<int>(Scenery::Night)}},
    Named{"Loading Garage", {Shape::Scenery, 0, static_cast<int>(Scenery::Garage)}},
    Named{"Loading Coast", {Shape::Scenery, 0, static_cast<int>(Scenery::Coast)}},
};

}  // namespace

// A linear search in which the first match wins. An unknown name gives a default Icon, whose
// Shape::None lets the caller fall back to a plain panel.
Icon iconFor(std::string_view spriteName) {
  for (const Named& n : kIcons) {
    if (n.name == spriteName) return n.icon;
  }
  return {};
}

// Built on the first call and kept for the rest of the program, since ImGui holds on to the
// pointer and reads it when it builds the atlas.
const std::uint16_t* iconGlyphRanges() {
  // Only the glyphs named: the font holds two thousand.
  static const std::vector<std::uint16_t> ranges = [] {
    std::vector<std::uint16_t> out;
    for (const Named& n : kIcons) {
      if (n.icon.shape != Shape::Glyph) continue;
      // ImGui reads pairs of first and last character, so a single glyph is pushed twice: 0xe8e0,
      // 0xe8e0.
      out.push_back(n.icon.glyph);
      out.push_back(n.icon.glyph);
    }
    out.push_back(0);
    return out;
  }();
  return ranges.data();
}

}  // namespace nm::window
