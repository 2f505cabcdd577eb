/*
 * Rounds the driver's controls to small integers and turns them back into floats, clamping
 * out-of-range values on the way in. The round trip is not exact: a throttle of 0.5 becomes
 * lround(127.5) = 128 and returns as about 0.502.
 */
#include <cmath>

#include "replay/replay.h"

namespace nm::replay {

namespace {
constexpr float kPedalSteps = 255;
// With 127 both ends are symmetrical, so full left is -127 and -128 does not arise. Being a float,
// it also keeps the divisions below from being integer ones.
constexpr float kSteerSteps = 127;

std::uint8_t pedal(float value) { return static_cast<std::uint8_t>(std::lround(clamp01(value) * kPedalSteps)); }
}  // namespace

DriverInput quantize(const VehicleInput& input) {
  return DriverInput{.throttle = pedal(input.throttle),
                     .brake = pedal(input.brake),
                     .steer = static_cast<std::int8_t>(std::lround(clamp(input.steer, -1.0f, 1.0f) * kSteerSteps)),
                     .handbrake = pedal(input.handbrake),
                     .nitrous = input.nitrous,
                     .horn = input.horn};
}

VehicleInput toVehicleInput(const DriverInput& input) {
  return VehicleInput{.throttle = input.throttle / kPedalSteps,
                      .brake = input.brake / kPedalSteps,
                      .steer = input.steer / kSteerSteps,
                      .handbrake = input.handbrake / kPedalSteps,
                      .nitrous = input.nitrous,
                      .horn = input.horn};
}

}  // namespace nm::replay
