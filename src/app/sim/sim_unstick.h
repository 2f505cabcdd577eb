#pragma once
// A car stuck behind a crashed traffic car: the wreck stops in its lane against the car's bumper, and the
// autopilot brakes behind it with no room left to plan a way round; a one-way or two-way race, which ends
// only in a hard collision, then runs for ever. A player steers round the wreck; StallWatch does the same:
// fed the race's progress, it notices a car that has stopped getting anywhere and hands the wheel to a
// SideStep into the next lane of the car's own direction, then back to the autopilot.

#include "app/player.h"
#include "platform/core/handle.h"
#include "platform/vehicle/vehicle_input.h"

namespace nm::app::sim {

class SideStep : public VehicleInputSource {
public:
  float targetX = 0;  // the lane centre to reach
  bool done = false;  // set once the car runs along that lane, or after kMaxSeconds

  VehicleInput vehicleInput(const DV_CarController& car) override;

private:
  float seconds_ = 0;
};

class StallWatch {
public:
  static constexpr double kWindowSeconds = 8;  // game seconds over which progress is judged
  static constexpr float kMinimumMetres = 20;  // progress below this over the window is a stall

  StallWatch(Engine& engine, bool twoWay) : engine_(engine), twoWay_(twoWay) {}
  void operator()(const RaceProgress& progress);
  int sideSteps() const { return sideSteps_; }

private:
  Engine& engine_;
  bool twoWay_;
  double since_ = -1;  // game time of the window's start
  float km_ = 0;       // distance at the window's start
  Handle<GameObject> stepper_;
  int sideSteps_ = 0;
};

}  // namespace nm::app::sim
