#pragma once
// What drives a car: the driver's controls for one physics step, and the component that supplies them.

#include "platform/core/component.h"

namespace nm {

class DV_CarController;

struct VehicleInput {
  float throttle = 0;   // 0..1
  float brake = 0;      // 0..1
  float steer = 0;      // -1 (full left) .. 1 (full right)
  float handbrake = 0;  // 0..1
  bool nitrous = false; // asks for nitrous; acts only when the car has it (useNOS)
  bool horn = false;    // sounds the horn (or the siren) while held
};

// A driver: the controller asks its source once per physics step, before it applies forces. A source on
// the car object is found by the controller by itself; another one is named in its inputSource.
class VehicleInputSource : public Component {
public:
  virtual VehicleInput vehicleInput(const DV_CarController& car) = 0;
};

}  // namespace nm
