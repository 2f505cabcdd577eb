/*
 * Converts between a paint's enumeration value, colour and name through one table, in which the
 * row number is the enumeration value.
 */
#include "garage/paint_colors.h"

namespace nm {

namespace {

struct Paint {
  std::string_view name;
  Color color;
};

// Rows must stay in enumeration order: find() indexes by value, and paintColorFromName turns a row
// number back into a value.
constexpr std::array<Paint, kPaintColors> kPaints = {{
    {"White", {1, 1, 1, 1}},
    {"Gray", {0.22f, 0.22f, 0.22f, 1}},
    {"Black", {0, 0, 0, 1}},
    {"Yellow", {1, 0.75f, 0, 1}},
    {"Orange", {1, 0.35f, 0, 1}},
    {"Red", {1, 0, 0, 1}},
    {"Purple", {0.4f, 0, 0.4f, 1}},
    {"Green", {0, 0.65f, 0, 1}},
    {"Blue", {0, 0.65f, 0.95f, 1}},
    {"Darkblue", {0, 0.17f, 0.3f, 1}},
    {"Pink", {1, 0, 0.5f, 1}},
}};

// The enumeration can hold any cast integer, so -1 or 11 is possible and yields null.
const Paint* find(pickedColor color) {
  const int value = static_cast<int>(color);
  return value >= 0 && value < kPaintColors ? &kPaints[static_cast<std::size_t>(value)] : nullptr;
}

}  // namespace

Color paintColor(pickedColor color) {
  const Paint* paint = find(color);
  return paint ? paint->color : Color{0, 0, 0, 0};
}

std::string_view paintColorName(pickedColor color) {
  const Paint* paint = find(color);
  return paint ? paint->name : std::string_view();
}

std::optional<pickedColor> paintColorFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPaints.size(); ++i) {
    if (kPaints[i].name == name) return static_cast<pickedColor>(i);
  }
  return std::nullopt;
}

}  // namespace nm
