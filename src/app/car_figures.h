#pragma once
// Measured figures of the catalogue cars: each car copied from the catalogue into a flat test scene of its
// own, driven by its real controller with full throttle, full brake or full steer. The stored settings are
// an in-memory set for the run (the upgrade levels are written there for the car's applier to load), so
// measuring never touches the player's.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/settings/settings_store.h"

namespace nm {
class DV_CarController;
class Engine;
}  // namespace nm

namespace nm::app {

// What a built car carries once its applier has loaded it: upgrade levels, bought parts and the wheel
// tuning, beside the controller's resulting limits.
struct CarParts {
  int speedLevel = 0;
  int handlingLevel = 0;
  int brakeLevel = 0;
  bool nitrous = false;
  bool turbo = false;
  bool siren = false;
  int wheel = 0;
  int caliper = 0;
  int sticker = 0;
  float frontCamber = 0;   // degrees
  float rearCamber = 0;
  float frontSuspension = 0;  // metres
  float rearSuspension = 0;
  float maxSpeed = 0;         // km/h, the limiter
  float handling = 0;         // the steering helper's strength
  float braking = 0;          // the braking helper's strength
};

struct CarFigures {
  int index = 0;
  std::string name;            // configured name
  int price = 0;
  bool coinPrice = false;      // bought with coins (the first three), else in 元
  bool upgraded = false;       // speed, handling and brake level 5
  bool fitted = false;         // as a data folder has it fitted
  CarParts parts;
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
// The same car fitted as stored: every key of the car (its name first) among stored is copied into the
// run's settings before the car is built, so its applier loads the player's upgrades, parts and tuning.
std::optional<CarFigures> measureFittedCar(int index, const std::vector<SettingsEntry>& stored);

// A built car's parts and limits, as its applier and controller hold them.
CarParts partsOf(const DV_CarController& car);
nlohmann::json toJson(const CarParts& parts);
// The effective figures of the race scene's player car, as it races; null when no race car is loaded.
nlohmann::json raceCarFiguresJson(const Engine& engine);
// Every catalogue car in showroom order, each stock then upgraded.
std::vector<CarFigures> measureCatalogue();

}  // namespace nm::app
