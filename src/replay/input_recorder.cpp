/*
 * Records the car's state, asks the real driver and hands the car the rounded controls. The state
 * is taken before the driver is asked and the generator reseeded after, the same order the
 * playback relies on.
 */
#include "replay/input_recorder.h"

#include "platform/core/game_object.h"
#include "platform/vehicle/dv_car_controller.h"
#include "replay/car_state.h"

namespace nm::replay {

VehicleInput InputRecorder::vehicleInput(const DV_CarController& car) {
  // The inputs recorded so far number this step, so it is read before the new one is appended.
  const std::size_t step = drive_.inputs.size();
  drive_.stateHashes.push_back(stateHash(car));
  if (step % kCheckpointSteps == 0) drive_.checkpoints.push_back(checkpointOf(car));
  // The driver the car would ask were the recorder not there.
  VehicleInputSource* driver = nullptr;
  for (VehicleInputSource* source : gameObject().getComponents<VehicleInputSource>()) {
    // The recorder is itself an input source on this object; asking itself would recurse without
    // end.
    if (source != this) {
      driver = source;
      break;
    }
  }
  const DriverInput input = quantize(driver ? driver->vehicleInput(car) : VehicleInput{});
  drive_.inputs.push_back(input);
  reseedAfterDriver(seed, step);
  return toVehicleInput(input);
}

InputRecorder& recordDriver(DV_CarController& car, std::uint32_t seed) {
  InputRecorder& recorder = car.gameObject().addComponent<InputRecorder>();
  recorder.seed = seed;
  car.inputSource = recorder;
  return recorder;
}

}  // namespace nm::replay
