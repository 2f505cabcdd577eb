#pragma once
// The road segment models as asset objects built by code, and the scene's road pool. The models and the
// chain's size come from data/race/roads.json; each model is registered with Resources as "roads/<name>".
//
// A segment model's root is the asphalt: a renderer and a thin ground box collider whose top is at y 0,
// reaching from its z to z + length, on the Asphalt layer. Under it lie "Lane Marks" (Asphalt layer, as
// long as the segment) and the two barriers (Barrier layer, solid). A race scene's copies also carry
// "Scenery" (drawn only, on the Default layer): the world beyond the rails in the scene's theme, from
// data/models/scenery.json by the scene's name, so it travels with its segment down the endless road.

#include <string>
#include <vector>

namespace nm {

class Engine;
class KB_RoadPooling;
class GameObject;

struct RoadModelDef {
  std::string name;
  float length = 100;
  float width = 14;
};

struct RoadContent {
  std::vector<RoadModelDef> models;
  int roadAmountInPool = 3;
  float roadWidth = 14;
  // Where the first segment starts along z.
  float startZ = 0;
};

inline constexpr const char* kRoadContentPath = "race/roads";
inline constexpr const char* kSceneryPath = "models/scenery";

// The content file; a bad entry is logged and left out, a missing file gives no models.
RoadContent loadRoadContent();
GameObject& buildRoadModel(Engine& engine, const RoadModelDef& def);
// Registers "roads/<name>" for every model of the content file.
void registerRoadModels();
// Places a scene copy of every model at (0, 0, startZ) and makes "Road Pool" with them; it wakes when the
// caller's scene build ends. animateNow is the pool's recycling switch.
KB_RoadPooling& buildRoadPool(Engine& engine, bool animateNow);

}  // namespace nm
