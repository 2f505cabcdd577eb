#pragma once
// Colours in the stored settings' text form: Base64 of a marker byte 0 followed by red, green, blue and
// alpha as little-endian binary32. The same form the game's stored-value codec uses; the platform keeps
// its own copy because it must not depend on the game.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace nm::vehicle_detail {

std::string encodeColorText(Color color);
// Empty when the text is not such a colour.
std::optional<Color> decodeColorText(std::string_view text);

}  // namespace nm::vehicle_detail
