#pragma once
// The base of a car's lights (the game's DV_Light derives from it): the controller lists every light of
// its car by type as its head lights and brake lights.

#include "platform/core/component.h"

namespace nm {

enum class LightType { HeadLight = 0, BrakeLight = 1, ReverseLight = 2, Indicator = 3 };

class VehicleLight : public Component {
public:
  LightType lightType = LightType::HeadLight;
};

}  // namespace nm
