#include "race_finisher.h"

#include "platform/core/engine.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm::app {

namespace {
constexpr float kLookAhead = 150;  // metres
// Where to look for a target: the car's own line and the lane centres of a four-lane road.
constexpr float kLaneCentres[] = {-5.25f, -1.75f, 1.75f, 5.25f};
}  // namespace

VehicleInput RaceFinisher::vehicleInput(const DV_CarController& car) {
  const Vector3 position = car.transform().position();
  float bestDistance = kLookAhead;
  float targetX = position.x;
  auto look = [&](float x) {
    RaycastHit hit;
    const Vector3 from{x, position.y + 0.5f, position.z + 2.5f};
    if (Physics::raycast(car.engine(), from, Vector3::forward(), kLookAhead, hit, LayerMask::maskOf(Layers::kTrafficCar)) &&
        hit.distance < bestDistance) {
      bestDistance = hit.distance;
      targetX = x;
    }
  };
  look(position.x);
  for (float x : kLaneCentres) look(x);
  return VehicleInput{.throttle = 1, .steer = clamp((targetX - position.x) * 0.3f, -1.0f, 1.0f)};
}

}  // namespace nm::app
