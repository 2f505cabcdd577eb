#pragma once
// Switches the light on its object on while the car it sits on brakes.

#include "platform/core/component.h"

namespace nm {

class TQ_light : public Component {
public:
  // Enables the light exactly when the vehicle controller on this object or an ancestor has a raw brake
  // input above 0; outside a car nothing happens.
  void fixedUpdate() override;
};

}  // namespace nm
