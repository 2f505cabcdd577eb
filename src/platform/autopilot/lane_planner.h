#pragma once
// Plans a way through the traffic ahead: the fastest of a list of steady speeds at which some sequence of
// lane changes (to the next lane, or across two in one sweep) keeps clear of every seen car for the next
// few seconds, and the first move of that way.
// Seen cars are taken to hold their velocity; the car itself reaches a speed at its own acceleration or
// braking, and steers for a lane as the autopilot does: a sideways speed proportional to the distance
// left, within a cap, reached at the lateral acceleration the tyres allow, after a steering lag.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/autopilot/traffic_scan.h"

namespace nm {

struct PlannedCar {
  float x = 0, z = 0;          // centre, world
  float speed = 0;             // along +z, m/s
  float sideSpeed = 0;         // along +x, m/s
  float halfLength = 2.4f;
  float halfWidth = 1.0f;
  float acceleration = 3;      // m/s² it counts on to speed up
  float braking = 6;           // m/s² it counts on to slow down
  float lateralAcceleration = 8;  // m/s²
  float maxSideSpeed = 4.5f;      // m/s
  float sideGain = 2;             // m/s of sideways speed wanted per metre from the lane
  float steeringLag = 0.2f;       // seconds before a lane change starts to move the car sideways
};

struct LaneRoad {
  std::span<const float> lanes;  // centres, ascending
  std::span<const std::uint8_t> closed;  // nonzero: a lane it must not change into (same size as lanes)
  int lane = 0;                  // the lane it is in or changing to
  int fromLane = 0;              // the lane it is changing from (== lane when settled)
};

struct LanePlan {
  bool found = false;  // a way clear of every car
  int lane = 0;        // the lane to be in or head for now
  float speed = 0;     // m/s, the steady speed of the way found
};

// speeds: the candidates, fastest first. When none has a clear way, the plan is the speed and way that
// stay clear longest.
LanePlan planLanes(const LaneRoad& road, const PlannedCar& car, std::span<const SeenCar> traffic,
                   std::span<const float> speeds);

}  // namespace nm
