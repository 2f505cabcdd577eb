#pragma once
// The picture a local user gets when the profile has none: a symmetric block pattern whose shape and
// colour follow from the user name alone, so both phones of a match see the same face for a name.

#include <string_view>

#include "platform/render/texture.h"

namespace nm {

inline constexpr int kAvatarSide = 64;

// kAvatarSide x kAvatarSide, opaque, named "avatar".
Texture generateAvatar(std::string_view userName);

}  // namespace nm
