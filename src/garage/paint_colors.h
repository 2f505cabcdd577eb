#pragma once
// The eleven paint colours of the garage and the lucky wheel, by enumeration value 0..10.

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace nm {

enum class pickedColor { White, Gray, Black, Yellow, Orange, Red, Purple, Green, Blue, Darkblue, Pink };
// The lucky wheel's copy of the enumeration: the same names in the same order.
using pickedColorHs = pickedColor;

inline constexpr int kPaintColors = 11;

// The colour a value paints (alpha 1); a value outside 0..10 paints (0, 0, 0, 0).
Color paintColor(pickedColor color);
// The enumeration name ("Red"), which ownership keys and button names use; empty outside 0..10.
std::string_view paintColorName(pickedColor color);
// The value of a name, exact and case-sensitive.
std::optional<pickedColor> paintColorFromName(std::string_view name);

}  // namespace nm
