#pragma once
// Drives a car with a recorded drive and watches for the run to depart from it: each driver step it
// compares the car with what the recording saw at that step, then hands the car the recorded controls.

#include <cstdint>
#include <optional>
#include <string>

#include "replay/replay.h"

namespace nm {
class DV_CarController;
}

namespace nm::replay {

struct Departure {
  std::size_t step = 0;  // the first driver step at which the car was not as recorded
  std::string what;      // what differs, in words
};

class InputPlayback : public VehicleInputSource {
public:
  // Not owned: the drive must outlive the component.
  const Drive* recorded = nullptr;
  std::uint32_t seed = 0;  // the replay's seed; see reseedAfterDriver

  VehicleInput vehicleInput(const DV_CarController& car) override;

  std::size_t steps() const { return steps_; }
  // None while the run follows the recording. Once set, the step stays; what differs is told more
  // precisely at the next checkpoint that shows it.
  const std::optional<Departure>& departure() const { return departure_; }

private:
  void compareFigures(const Checkpoint& seen, const Checkpoint& expected);

  std::size_t steps_ = 0;
  std::optional<Departure> departure_;
  bool figuresTold_ = false;
};

// Puts a playback on the car's object and makes it the car's input source, in place of any driver there.
InputPlayback& playDriver(DV_CarController& car, const Drive& recorded, std::uint32_t seed);

}  // namespace nm::replay
