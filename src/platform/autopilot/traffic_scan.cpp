/*
 * Turns the colliders found near the car into car boxes with a velocity, remembering each one's
 * centre so that the next look can measure how far it moved.
 */
#include "platform/autopilot/traffic_scan.h"

#include "platform/physics/rigidbody.h"

namespace nm {

void TrafficScan::look(std::span<const Overlap> nearby, const ScanArea& area, float dt) {
  // The swap must come before the clear, or the last look's centres would be lost.
  previous_.swap(tracks_);
  tracks_.clear();
  cars_.clear();
  for (const Overlap& overlap : nearby) {
    const Bounds& box = overlap.bounds;
    const Vector3 low = box.min();
    const Vector3 high = box.max();
    // Keeps boxes that overlap the area, edges included, and cross the horizontal plane at its
    // height.
    if (high.x < area.fromX || low.x > area.toX || low.z < area.fromZ || low.z > area.toZ || low.y > area.height ||
        high.y < area.height) {
      continue;
    }
    SeenCar car{low.x, high.x, low.z, high.z, 0, 0};
    if (const Rigidbody* body = overlap.rigidbody; body && !body->isKinematic()) {
      car.vx = body->velocity().x;
      car.vz = body->velocity().z;
    } else if (dt > 0) {
      // Without a dynamic body, speed comes from displacement: 3 m in 0.1 s gives 30 m/s. A
      // collider not in the last look stays at zero.
      for (const Track& before : previous_) {
        if (before.collider.get() != overlap.collider) continue;
        car.vx = (box.center.x - before.x) / dt;
        car.vz = (box.center.z - before.z) / dt;
      }
    }
    cars_.push_back(car);
    tracks_.push_back({Handle<Collider>(overlap.collider), box.center.x, box.center.z});
  }
}

}  // namespace nm
