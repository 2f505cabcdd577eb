#pragma once
// The catalogue cars, the wheels and the effect models as asset objects built by code, registered with
// Resources under the paths the framework's content files name:
//   "cars/<name>"               every car of data/framework/player_cars.json, and its bomb-mode car
//   "wheels/Wheel 00" .. "10"   the wheel models of the wheel catalogue
//   "effects/Siren"             the attachable siren (two lamps)
//   "effects/Explosion"         the bomb's explosion
//
// A car asset is named after its configured name and holds, under its root (tag "Player", layer Player):
// a rigid body with its box collider, the DV_CarController, the KB_ModApplier with every configured
// reference, the NetworkedView; "Chassis" with the painted "Body" (its shape from data/models/cars.json),
// the "Door Mirrors", the "Interior" (dashboard, "Steering Wheel", "Speed Needle"), the "Hood Camera"
// (DV_HoodCamera), the "TPS Camera" (DV_TPSCamera), both number plates, nine stickers, two head and two
// brake lights (DV_Light, the brake lights with TQ_light), two hidden "Nitrous Flame"s and the "Wheel
// Preview" (wheelAc); four "Wheel Colliders" at the shape's wheelbase and track; four "Wheel Models", each
// with a caliper holder; and three fake shadows, of which only the showroom's starts shown. Wheel models
// take their rims from data/models/rims.json.

#include <functional>
#include <map>
#include <string>

#include "platform/core/math.h"
#include "platform/render/vehicle_tables.h"
#include "platform/vehicle/vehicle_data.h"

namespace nm {

class Engine;
class GameObject;

// What sets one catalogue car apart; the rest is shared by every car.
struct CarModelDef {
  std::string name;            // the asset's name, and so NAME without "(Clone)"
  std::string displayName;     // the applier's carName
  float maxSpeed = 200;        // km/h, stock
  float handling = 0.5f;       // steering-helper strength, stock
  float braking = 0.5f;        // braking-helper strength, stock
  Vector3 bodySize{1.9f, 1.3f, 4.4f};  // the hull collider's size
  BodyProfile body{};          // what is drawn
  VehicleData vehicle{};       // engine, gears, body and tyres
  // The car carries TQ_ModApplier in place of KB_ModApplier (no catalogue car does).
  bool tqApplier = false;
};

inline constexpr int kWheelModelCount = 11;
inline constexpr int kCaliperVariants = 6;
inline constexpr float kStockWheelRadius = 0.34f;
inline constexpr float kTyreWidth = 0.22f;
inline constexpr const char* kCarShapesPath = "models/cars";
inline constexpr const char* kRimsPath = "models/rims";

// The shapes of data/models/cars.json by asset name; empty (logged) when the file cannot be read.
std::map<std::string, BodyProfile, std::less<>> loadCarShapes();
// The rims of data/models/rims.json; the defaults (logged) when the file cannot be read.
RimTable loadRimTable();

// Registers every builder above; a later call registers them again (harmless). Call before the
// catalogues are first read.
void registerCarModels();

// Adds a step that runs on every car asset built from now on, after the garage's own components: the race
// adds the player handler this way, online play its car synchroniser.
using CarBehaviour = std::function<void(GameObject& car)>;
void addCarBehaviours(CarBehaviour behaviour);

GameObject& buildCarModel(Engine& engine, const CarModelDef& def);
// index 0..kWheelModelCount-1: "Wheel 00" and up, each a little larger than the one before.
GameObject& buildWheelModel(Engine& engine, int index);
GameObject& buildSirenModel(Engine& engine);
GameObject& buildExplosionModel(Engine& engine);

}  // namespace nm
