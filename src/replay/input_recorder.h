#pragma once
// Records a race's driver. It stands between the car and whichever driver is on the car object (the
// autopilot, a person, the command line's finisher, changing as the race goes): each driver step it asks
// that driver, rounds the controls to a replay's resolution and drives the car with the rounded ones, so
// that a replay feeds the car exactly what it had.

#include <cstdint>

#include "replay/replay.h"

namespace nm {
class DV_CarController;
}

namespace nm::replay {

class InputRecorder : public VehicleInputSource {
public:
  std::uint32_t seed = 0;  // the replay's seed; see reseedAfterDriver

  VehicleInput vehicleInput(const DV_CarController& car) override;

  // Every driver step so far.
  const Drive& drive() const { return drive_; }

private:
  Drive drive_;
};

// Puts a recorder on the car's object and makes it the car's input source. Call before the race is
// released; the recorder lives as long as the car.
InputRecorder& recordDriver(DV_CarController& car, std::uint32_t seed);

}  // namespace nm::replay
