#pragma once
// How the command line ends a race whose mode never ends by itself while the autopilot drives well: in the
// one-way and two-way modes a race ends only in a hard collision, so once the run's distance is covered
// this driver steers into the nearest traffic car ahead at full throttle, as a player who gives up would.

#include "platform/vehicle/vehicle_input.h"

namespace nm::app {

class RaceFinisher : public VehicleInputSource {
public:
  VehicleInput vehicleInput(const DV_CarController& car) override;
};

}  // namespace nm::app
