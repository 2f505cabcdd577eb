/*
 * Turns the road content file into segment models and into the scene's road pool. Loading checks
 * each value and falls back to defaults, so a bad entry costs a log line and not the scene. The
 * pool builder takes one shared model per definition, places a copy, hangs themed scenery under it
 * and lists it in a pool object that is activated last. Models and scenery meshes are kept in an
 * engine system, so later calls find them there. Registration offers the same models through
 * Resources by name.
 */
#include "race/road_models.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/roadside_scenery.h"
#include "platform/render/shader.h"
#include "platform/resources/resources.h"
#include "race/kb_road_pooling.h"

namespace nm {
namespace {

using Json = nlohmann::json;

constexpr float kAsphaltThickness = 0.5f;
constexpr float kMarkWidth = 0.15f;
constexpr float kMarkHeight = 0.01f;
constexpr float kBarrierWidth = 0.4f;
constexpr float kBarrierHeight = 1.0f;

// Makes a new material at each call; parts that should share one must pass the same pointer
// around.
std::shared_ptr<Material> paint(const std::string& name, Color color) {
  auto material = std::make_shared<Material>(Shader::find("Standard"), name);
  material->setColor(color);
  return material;
}

// A box of the given size whose centre is at centre in the object's own space.
void addBox(GameObject& object, const std::string& name, Vector3 centre, Vector3 size, std::shared_ptr<Material> look,
            bool solid, MeshShape shape = MeshShape::Box) {
  // The mesh bounds take half the size, while the collider below takes the full size. Both use the
  // same centre, so what is drawn and what is hit coincide.
  object.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{name, Bounds{centre, size * 0.5f}, shape}));
  object.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  if (solid) {
    BoxCollider& collider = object.addComponent<BoxCollider>();
    collider.setCenter(centre);
    collider.setSize(size);
  }
}

bool readPositive(const Json& entry, const char* member, float& out, const std::string& where) {
  const auto value = entry.find(member);
  // A missing member counts as success and leaves the caller's default in place. Only a member
  // that is present but not a number above 0 gives false, and then too `out` is untouched.
  if (value == entry.end()) return true;
  if (!value->is_number() || value->get<float>() <= 0) {
    logError(where + "." + member + ": expected a number above 0");
    return false;
  }
  out = value->get<float>();
  return true;
}

std::optional<RoadModelDef> readModel(const Json& entry, const std::string& where) {
  RoadModelDef def;
  // The order of the tests matters: indexing a const JSON object by a missing key is undefined
  // behaviour, so the type and the key are checked before the value is read.
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
      entry["name"].get<std::string>().empty()) {
    logError(where + ": needs an object with a non-empty \"name\"; the model is left out");
    return std::nullopt;
  }
  def.name = entry["name"].get<std::string>();
  if (!readPositive(entry, "length", def.length, where) || !readPositive(entry, "width", def.width, where)) {
    logError(where + ": the model is left out");
    return std::nullopt;
  }
  return def;
}

// Belongs to the engine and not to a scene. A model is held by handle and can go away, in which
// case it is built again; a scenery mesh is held by shared pointer and stays alive with this
// system.
struct RoadAssets final : EngineSystem {
  std::map<std::string, Handle<GameObject>, std::less<>> models;
  // "<theme>/<model>": one mesh per theme and model, kept for every scene of the run.
  std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> scenery;
};

bool readColor(const Json& value, Color& out) {
  // `out` is written only after all three parts have passed, so a bad colour leaves the default
  // whole. [0.2, 0.5, 0.1] becomes that colour with alpha 1.
  if (!value.is_array() || value.size() != 3) return false;
  for (const Json& v : value) {
    if (!v.is_number()) return false;
  }
  out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
  return true;
}

// The theme the scene of that name is dressed in; the default highway when the table does not say.
SceneryTheme sceneryTheme(const std::string& sceneName, std::string& themeName) {
  SceneryTheme theme;
  themeName = "highway";
  const std::string source = std::string(kSceneryPath) + ".json";
  const Asset asset = Resources::load(kSceneryPath);
  // With exceptions switched off, malformed text gives a discarded value, which is not an object.
  // The one test below thus covers both a missing file and broken JSON.
  const Json json = asset.text ? Json::parse(asset.text->text, nullptr, false) : Json();
  if (!json.is_object()) {
    logError("roads: " + source + " cannot be read; the road runs through the default fields");
    return theme;
  }
  if (const auto scenes = json.find("scenes"); scenes != json.end() && scenes->is_object()) {
    if (const auto named = scenes->find(sceneName); named != scenes->end() && named->is_string()) themeName = named->get<std::string>();
  }
  const auto themes = json.find("themes");
  const Json* entry = nullptr;
  if (themes != json.end() && themes->is_object()) {
    // The pointer refers into `json`, which lives until the function returns.
    if (const auto found = themes->find(themeName); found != themes->end()) entry = &*found;
  }
  if (!entry || !entry->is_object()) {
    logError("roads: " + source + " has no theme \"" + themeName + "\"; the road runs through the default fields");
    return theme;
  }
  const std::string where = "roads: " + source + ": themes." + themeName;
  if (const auto kind = entry->find("kind"); kind == entry->end() || !kind->is_string() || !parseSceneryKind(kind->get<std::string>(), theme.kind)) {
    logError(where + ".kind: not a known kind; highway is used");
  }
  static constexpr std::pair<const char*, Color SceneryTheme::*> kColors[] = {
      {"ground", &SceneryTheme::ground}, {"field", &SceneryTheme::field}, {"leaves", &SceneryTheme::leaves},
      {"rock", &SceneryTheme::rock},     {"water", &SceneryTheme::water}, {"sand", &SceneryTheme::sand}};
  // A colour the theme leaves out keeps its default silently; only one that is present and
  // malformed is logged.
  for (const auto& [key, member] : kColors) {
    if (const auto value = entry->find(key); value != entry->end() && !readColor(*value, theme.*member)) {
      logError(where + "." + key + ": expected [r, g, b]; the default is kept");
    }
  }
  return theme;
}

// Hangs the scene's scenery under a placed segment, the mesh made once per theme and model.
void dressSegment(Engine& engine, GameObject& segment, const RoadModelDef& def, int variant) {
  auto* assets = engine.system<RoadAssets>();
  if (!assets) assets = &engine.addSystem<RoadAssets>();
  std::string themeName;
  const SceneryTheme theme = sceneryTheme(engine.sceneName(), themeName);
  // The lookup inserts an empty pointer the first time, and assigning through this reference fills
  // the cache. For a model named A in the default theme the key is "highway/A".
  std::shared_ptr<const Mesh>& mesh = assets->scenery[themeName + "/" + def.name];
  if (!mesh) {
    // The lambda holds copies of the theme and definition, so it does not depend on this call's
    // locals. The variant matters only here: once a mesh is cached under its key, later calls get
    // it whatever variant they pass.
    mesh = builtMesh(def.name + " Scenery " + themeName, sceneryBounds(def.length),
                     [theme, def, variant] { return sceneryShape(theme, def.length, def.width, variant); });
  }
  // Hung on the placed copy and not on the shared model, because the theme depends on the scene's
  // name.
  GameObject& scenery = engine.create(ObjectDef{.name = "Scenery", .parent = &segment});
  scenery.addComponent<MeshFilter>(mesh);
  scenery.addComponent<MeshRenderer>().setSharedMaterial(paint(def.name + " Scenery", Color::white()));
}

GameObject& roadModel(Engine& engine, const RoadModelDef& def) {
  auto* assets = engine.system<RoadAssets>();
  if (!assets) assets = &engine.addSystem<RoadAssets>();
  Handle<GameObject>& model = assets->models[def.name];
  // Builds on first use, or again when the handle has become empty. The name is the key, so
  // definitions must have different names to get models of their own.
  if (!model) model = &buildRoadModel(engine, def);
  return *model;
}

}  // namespace

RoadContent loadRoadContent() {
  RoadContent content;
  const std::string source = std::string(kRoadContentPath) + ".json";
  const Asset asset = Resources::load(kRoadContentPath);
  if (!asset.text) {
    logError("roads: " + source + " cannot be read; the scene gets no road");
    return content;
  }
  const Json json = Json::parse(asset.text->text, nullptr, false);
  if (!json.is_object()) {
    logError("roads: " + source + " is not a JSON object; the scene gets no road");
    return content;
  }
  if (const auto amount = json.find("roadAmountInPool"); amount != json.end()) {
    // More segments than the view needs only cost frame time; a huge pool would stall the race.
    constexpr long long kMaxRoadsInPool = 20;
    // Read as long long so that the range test sees the real number: 4294967299 cut to a 32-bit
    // int would pass as 3. A value written as 3.0 is a float in JSON terms and is refused.
    if (amount->is_number_integer() && amount->get<long long>() >= 1 && amount->get<long long>() <= kMaxRoadsInPool) {
      content.roadAmountInPool = amount->get<int>();
    } else {
      logError("roads: " + source + ".roadAmountInPool: expected a whole number in 1.." + std::to_string(kMaxRoadsInPool) +
               "; the default " + std::to_string(content.roadAmountInPool) + " is kept");
    }
  }
  // The result can be ignored: a bad width is logged and the default stays.
  readPositive(json, "roadWidth", content.roadWidth, "roads: " + source);
  if (const auto start = json.find("startZ"); start != json.end()) {
    if (start->is_number()) {
      content.startZ = start->get<float>();
    } else {
      logError("roads: " + source + ".startZ: expected a number");
    }
  }
  if (const auto models = json.find("models"); models != json.end() && models->is_array()) {
    for (std::size_t i = 0; i < models->size(); ++i) {
      if (auto def = readModel((*models)[i], "roads: " + source + ": models[" + std::to_string(i) + "]")) {
        content.models.push_back(std::move(*def));
      }
    }
  } else {
    logError("roads: " + source + ": \"models\" is missing or not an array");
  }
  return content;
}

GameObject& buildRoadModel(Engine& engine, const RoadModelDef& def) {
  GameObject& road = engine.createAsset(def.name);
  road.setLayer(Layers::kAsphalt);
  const float mid = def.length * 0.5f;
  // The centre lies half the thickness below zero, at y -0.25, which brings the top to y 0. The z
  // centre at half the length makes the box run from 0 to length.
  addBox(road, def.name + " Asphalt", {0, -kAsphaltThickness * 0.5f, mid}, {def.width, kAsphaltThickness, def.length},
         paint(def.name + " Asphalt", {0.2f, 0.2f, 0.22f, 1}), true, MeshShape::Road);

  GameObject& marks = engine.create(ObjectDef{.name = "Lane Marks", .layer = Layers::kAsphalt, .parent = &road});
  // Raised by half its height so that its underside rests on the asphalt. It is not solid, so
  // wheels meet only the ground box.
  addBox(marks, def.name + " Lane Marks", {0, kMarkHeight * 0.5f, mid}, {kMarkWidth, kMarkHeight, def.length},
         paint(def.name + " Marks", Color::white()), false);

  const auto concrete = paint(def.name + " Barrier", {0.52f, 0.54f, 0.56f, 1});
  // Puts the barrier's inner face on the edge of the asphalt: for width 14 the centre is at 7.2
  // and the barrier reaches from 7.0 to 7.4.
  const float side = (def.width + kBarrierWidth) * 0.5f;
  for (const auto& [name, x] : {std::pair{"Barrier Left", -side}, std::pair{"Barrier Right", side}}) {
    GameObject& barrier = engine.create(
        ObjectDef{.name = name, .layer = Layers::kBarrier, .parent = &road, .localPosition = {x, 0, 0}});
    // The sideways offset is in the child's position, so the box itself stays at x 0. Both
    // barriers share the one concrete material.
    addBox(barrier, def.name + " " + name, {0, kBarrierHeight * 0.5f, mid},
           {kBarrierWidth, kBarrierHeight, def.length}, concrete, true, MeshShape::GuardRail);
  }
  return road;
}

void registerRoadModels() {
  // The loop's reference to the member keeps the whole temporary content alive until the loop
  // ends.
  for (const RoadModelDef& def : loadRoadContent().models) {
    // The builder captures the definition by value, since it can run long after the loaded content
    // is gone. It calls the build function directly and does not use the pool's model cache.
    Resources::registerObject("roads/" + def.name,
                              [def](Engine& engine) -> GameObject& { return buildRoadModel(engine, def); });
  }
}

KB_RoadPooling& buildRoadPool(Engine& engine, bool animateNow) {
  const RoadContent content = loadRoadContent();
  // Filled while inactive, so that the pool wakes with its models in place.
  GameObject& poolObject = engine.create(ObjectDef{.name = "Road Pool", .active = false});
  KB_RoadPooling& pool = poolObject.addComponent<KB_RoadPooling>();
  pool.animateNow = animateNow;
  pool.roadAmountInPool = content.roadAmountInPool;
  pool.roadWidth = content.roadWidth;
  pool.asphaltLayer = LayerMask::maskOf(Layers::kAsphalt);
  for (std::size_t i = 0; i < content.models.size(); ++i) {
    const RoadModelDef& def = content.models[i];
    // All copies start at the same place; spacing them along the road is not done here. The index
    // passed on below as the variant follows the order of the content file.
    GameObject& placed = engine.instantiate(roadModel(engine, def), Vector3{0, 0, content.startZ}, Quaternion::identity());
    placed.setName(def.name);
    dressSegment(engine, placed, def, static_cast<int>(i));
    pool.roadObjects.push_back(RoadObjects{.roadObject = &placed});
  }
  // Activation must stay after the last field and road object are set, as the pool would otherwise
  // wake with an incomplete list. With no models the pool is still made, with an empty list.
  poolObject.setActive(true);
  return pool;
}

}  // namespace nm
