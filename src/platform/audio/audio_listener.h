#pragma once
// Where the player's ears are: the object carrying it is the point sounds are heard from. The global
// volume and pause live in AudioSystem.

#include "platform/core/component.h"

namespace nm {

class AudioListener : public Component {};

}  // namespace nm
