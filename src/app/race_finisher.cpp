#include "race_finisher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm::app {

namespace {
constexpr float kLookAhead = 150;  // metres
// Where to look for a target: the car's own line and the lane centres of a four-lane road.
constexpr float kLaneCentres[] = {-5.25f, -1.75f, 1.75f, 5.25f};
constexpr float kSideGain = 2;      // m/s of sideways speed wanted per metre off the target's line
constexpr float kMaxSideSpeed = 5;  // m/s
constexpr float kHeadingGain = 4;   // per second
}  // namespace

VehicleInput RaceFinisher::vehicleInput(const DV_CarController& car) {
  const Vector3 position = car.transform().position();
  float bestDistance = kLookAhead;
  float targetX = position.x;
  auto look = [&](float x) {
    RaycastHit hit;
    // From the car's centre: a ray that starts inside a car right against the bumper does not see it.
    const Vector3 from{x, position.y + 0.5f, position.z};
    if (Physics::raycast(car.engine(), from, Vector3::forward(), kLookAhead, hit, LayerMask::maskOf(Layers::kTrafficCar)) &&
        hit.distance < bestDistance) {
      bestDistance = hit.distance;
      targetX = x;
    }
  };
  look(position.x);
  for (float x : kLaneCentres) look(x);
  // Steers for the target's line through the heading, as the autopilot does: a plain pull on the wheel
  // swings past the line at speed and can miss the car for kilometres.
  const Rigidbody* body = car.rigid();
  const float v = body ? std::max(3.0f, body->velocity().z) : 3.0f;
  const float sideSpeed = clamp(kSideGain * (targetX - position.x), -kMaxSideSpeed, kMaxSideSpeed);
  const Vector3 forward = car.transform().forward();
  const float turn = clamp(kHeadingGain * (std::atan2(sideSpeed, v) - std::atan2(forward.x, forward.z)),
                           -car.maxTurnRate(v), car.maxTurnRate(v));
  const float perSteer = car.turnRatePerSteer(v);
  return VehicleInput{.throttle = 1, .steer = perSteer > 1e-4f ? clamp(turn / perSteer, -1.0f, 1.0f) : 0.0f};
}

}  // namespace nm::app
