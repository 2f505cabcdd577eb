#pragma once
// Camera viewpoints on a car, found by the race camera among the car's descendants. No behaviour.

#include "platform/core/component.h"

namespace nm {

// The first-person (hood) viewpoint.
class DV_HoodCamera : public Component {};

// The third-person viewpoint.
class DV_TPSCamera : public Component {};

}  // namespace nm
