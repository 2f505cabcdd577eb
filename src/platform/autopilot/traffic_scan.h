#pragma once
// What a planning driver knows of the traffic around it: every car whose box meets the scan area at the
// area's height and starts inside it (one across the rear edge is leaving: planning round it only costs
// pace), as a box on the road and a velocity; a car hidden behind another in the same lane is seen too. A body's velocity is read when it is simulated and measured from its motion between looks when it is
// moved by script (unknown on a first look: taken as standing still).

#include <span>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace nm {

struct SeenCar {
  float left = 0, right = 0;  // world x
  float rear = 0, front = 0;  // world z
  float vx = 0, vz = 0;       // m/s
};

struct ScanArea {
  float fromX = 0, toX = 0;  // across the road
  float fromZ = 0, toZ = 0;  // along it
  float height = 0;          // a car is seen when its box spans this height
};

class TrafficScan {
public:
  // nearby: a box query of this frame that holds the area (Physics::overlapBox, on the traffic's layers);
  // dt is the time since the previous look.
  void look(std::span<const Overlap> nearby, const ScanArea& area, float dt);
  const std::vector<SeenCar>& cars() const { return cars_; }

private:
  struct Track {
    Handle<Collider> collider;
    float x = 0, z = 0;
  };
  std::vector<SeenCar> cars_;
  std::vector<Track> tracks_;     // this look's colliders, in the order of cars_
  std::vector<Track> previous_;
};

}  // namespace nm
