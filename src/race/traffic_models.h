#pragma once
// The traffic car models as asset objects built by code, and the scene's traffic pool. The models, their
// counts, speeds and the lanes come from data/race/traffic.json; each model is registered with Resources
// as "traffic/<name>".
//
// A traffic model: under its root (a rigid body with KB_TrafficCar) a "Body" box collider that rides
// kGroundClearance above the road (its height is frozen, so it never touches the road), the drawn
// "Shell", four wheel models, two brake lights and four indicators. It has no head lights: a traffic car
// destroys them when it first starts. How it looks comes from data/models/traffic.json: each model comes
// in one or more kinds (hatchback, sedan, SUV, van, truck, bus), and its copies take those kinds and the
// table's paints in turn as they first start, so that a pool of one model is not a row of twins.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nm {

class Engine;
class GameObject;
class KB_TrafficPooling;

struct TrafficModelDef {
  std::string name;
  Vector3 bodySize{1.8f, 1.4f, 4.4f};
  Color color = Color::white();
  float maximumSpeed = 10;  // m/s, configured cruising speed
  int frequence = 1;        // copies in the pool
};

struct TrafficContent {
  std::vector<TrafficModelDef> models;
  // World x of every lane, left to right.
  std::vector<float> lanes;
};

inline constexpr float kGroundClearance = 0.3f;
inline constexpr const char* kTrafficContentPath = "race/traffic";
inline constexpr const char* kTrafficLooksPath = "models/traffic";

// The content file; a bad entry is logged and left out, a missing file gives no models and no lanes.
TrafficContent loadTrafficContent();
GameObject& buildTrafficModel(Engine& engine, const TrafficModelDef& def);
// Registers "traffic/<name>" for every model of the content file.
void registerTrafficModels();
// Makes the scene's lanes ("Lanes/Lane <i>") and the pool object "Traffic Pool" holding every model of the
// content file (built as assets here). handler is the race controller's object, or null. The pool wakes
// when the caller's scene build ends.
KB_TrafficPooling& buildTrafficPool(Engine& engine, GameObject* handler);

}  // namespace nm
