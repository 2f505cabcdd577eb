/*
 * Casts parallel rays forward along +z, moving each one on past the cars it meets, and turns every
 * newly met collider into a box with a velocity. The colliders are remembered until the next look,
 * which measures from them the motion of cars without a simulated body. Each look therefore leans
 * on the one before it and on dt.
 */
#include "platform/autopilot/traffic_scan.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace nm {
namespace {
constexpr int kHitsPerRay = 12;
constexpr float kStepInside = 0.05f;  // past a hit, so that the next cast starts inside the car and skips it
}  // namespace

void TrafficScan::look(Engine& engine, const ScanArea& area, int layerMask, float dt) {
  previous_.swap(tracks_);
  tracks_.clear();
  cars_.clear();
  const float spacing = std::max(0.1f, area.spacing);
  // The extra ray covers the far edge: a width of 7 at spacing 0.8 gives ceil(8.75) + 1 = 10 rays,
  // the last pulled back from 7.2 to 7.
  const int rays = static_cast<int>(std::ceil((area.toX - area.fromX) / spacing)) + 1;
  for (int r = 0; r < rays; ++r) {
    const float x = std::min(area.toX, area.fromX + spacing * static_cast<float>(r));
    float z = area.fromZ;
    for (int n = 0; n < kHitsPerRay && z < area.toZ; ++n) {
      RaycastHit hit;
      if (!Physics::raycast(engine, {x, area.height, z}, Vector3::forward(), area.toZ - z, hit, layerMask)) break;
      z = hit.point.z + kStepInside;
      const Collider* collider = hit.collider;
      // Neighbouring rays meet the same car; z has already moved on, so skipping it does not
      // repeat the hit.
      if (!collider || std::any_of(tracks_.begin(), tracks_.end(),
                                   [&](const Track& t) { return t.collider.get() == collider; })) {
        continue;
      }
      const Bounds box = collider->bounds();
      SeenCar car{box.min().x, box.max().x, box.min().z, box.max().z, 0, 0};
      if (const Rigidbody* body = hit.rigidbody; body && !body->isKinematic()) {
        car.vx = body->velocity().x;
        car.vz = body->velocity().z;
      } else if (dt > 0) {
        for (const Track& before : previous_) {
          if (before.collider.get() != collider) continue;
          car.vx = (box.center.x - before.x) / dt;
          car.vz = (box.center.z - before.z) / dt;
        }
      }
      cars_.push_back(car);
      tracks_.push_back({Handle<Collider>(collider), box.center.x, box.center.z});
    }
  }
}

}  // namespace nm
