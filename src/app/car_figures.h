#pragma once
// Measured figures of the catalogue cars: each car copied from the catalogue into a flat test scene of its
// own, driven by its real controller with full throttle, full brake or full steer. The stored settings are
// an in-memory set for the run (the upgrade levels are written there for the car's applier to load), so
// measuring never touches the player's.

#include <optional>
#include <string>
#include <vector>

namespace nm::app {

struct CarFigures {
  int index = 0;
  std::string name;            // configured name
  int price = 0;
  bool coinPrice = false;      // bought with coins (the first three), else in 元
  bool upgraded = false;       // speed, handling and brake level 5
  float ratedSpeed = 0;        // km/h: the controller's maximum speed once the applier has run
  float zeroTo100 = 0;         // seconds; -1 when not reached in the time allowed
  float zeroTo200 = 0;         // seconds; -1 when not reached
  float topSpeed = 0;          // km/h reached on the flat
  float stop100 = 0;           // metres from 100 km/h to standstill, full brake
  float peakDeceleration = 0;  // g, the largest over that stop
  float lateralGrip = 0;       // g, steady full-steer turn at 100 km/h
};

// One catalogue car at stock or full upgrades, in an engine of its own: no other engine may be alive.
// None when the index names no car.
std::optional<CarFigures> measureCar(int index, bool upgraded);
// Every catalogue car in showroom order, each stock then upgraded.
std::vector<CarFigures> measureCatalogue();

}  // namespace nm::app
