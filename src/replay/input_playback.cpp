/*
 * Feeds a car its recorded controls and notes where the run leaves the recording. Each call takes
 * the next step, compares the car with that step's hash and, at checkpoint steps, its figures,
 * then reseeds the generator and returns the input. A departure does not stop the playback.
 */
#include "replay/input_playback.h"

#include <sstream>

#include "platform/core/game_object.h"
#include "platform/vehicle/dv_car_controller.h"
#include "replay/car_state.h"

namespace nm::replay {

namespace {

void describe(std::ostringstream& out, const char* name, float seen, float expected, const char* unit) {
  if (seen == expected) return;
  if (out.tellp() > 0) out << ", ";
  out << name << " " << seen << unit << " (recorded " << expected << unit << ")";
}

}  // namespace

VehicleInput InputPlayback::vehicleInput(const DV_CarController& car) {
  const std::size_t step = steps_++;
  const std::size_t recordedSteps = recorded ? recorded->inputs.size() : 0;
  // Without a recording the count is 0, so the first call already ends here and the pointer is not
  // followed below.
  if (step >= recordedSteps) {
    if (!departure_) {
      departure_ = Departure{step, "the race goes on past its recorded end at step " + std::to_string(recordedSteps)};
      figuresTold_ = true;
    }
    reseedAfterDriver(seed, step);
    return VehicleInput{};
  }
  if (!departure_ && stateHash(car) != recorded->stateHashes.at(step)) {
    departure_ = Departure{step, "the car's position, speed or score"};
  }
  if (step % kCheckpointSteps == 0) {
    // Step 100 is compared with checkpoint 2.
    compareFigures(checkpointOf(car), recorded->checkpoints.at(step / kCheckpointSteps));
  }
  reseedAfterDriver(seed, step);
  return toVehicleInput(recorded->inputs.at(step));
}

void InputPlayback::compareFigures(const Checkpoint& seen, const Checkpoint& expected) {
  if (figuresTold_ || seen == expected) return;
  std::ostringstream out;
  // Nine significant digits are enough to tell any two different floats apart in the text.
  out.precision(9);
  describe(out, "distance", seen.km, expected.km, " km");
  describe(out, "points", seen.points, expected.points, "");
  describe(out, "speed", seen.speed, expected.speed, " km/h");
  describe(out, "near misses", static_cast<float>(seen.nearMisses), static_cast<float>(expected.nearMisses), "");
  describe(out, "x", seen.position.x, expected.position.x, " m");
  describe(out, "y", seen.position.y, expected.position.y, " m");
  describe(out, "z", seen.position.z, expected.position.z, " m");
  // vehicleInput has already advanced steps_, so the step being compared is one less.
  const std::size_t step = steps_ - 1;
  // Two states can share a one-byte hash, so a checkpoint may be the first to show a difference.
  // An earlier departure keeps its step and only its text is replaced.
  if (!departure_) departure_ = Departure{step, {}};
  departure_->what = "at step " + std::to_string(step) + ": " + out.str();
  figuresTold_ = true;
}

InputPlayback& playDriver(DV_CarController& car, const Drive& recorded, std::uint32_t seed) {
  InputPlayback& playback = car.gameObject().addComponent<InputPlayback>();
  playback.recorded = &recorded;
  playback.seed = seed;
  car.inputSource = playback;
  return playback;
}

}  // namespace nm::replay
