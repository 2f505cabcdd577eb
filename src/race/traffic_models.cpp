/*
 * Reads the traffic table and the looks table, builds car models from them as asset objects, and
 * fills a scene's traffic pool with those models. Both routes, the pool and the Resources
 * registration, end in the same builder, which lays out a car in its first kind. When a copy of a
 * model starts, its look component takes a turn number from state held by the engine and uses it
 * to choose a kind and a paint. The looks table is read once and shared, while the traffic table
 * is read again on each load.
 */
#include "race/traffic_models.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/render/vehicle_tables.h"
#include "platform/resources/resources.h"
#include "race/kb_traffic_car.h"
#include "race/kb_traffic_pooling.h"

namespace nm {
namespace {

using Json = nlohmann::json;

constexpr float kTrafficMass = 1500;
constexpr float kWheelWidth = 0.25f;

// On failure out is left untouched, which is how readModel keeps a default after logging a bad
// value.
bool readVector(const Json& value, Vector3& out) {
  if (!value.is_array() || value.size() != 3) return false;
  for (const Json& v : value) {
    if (!v.is_number()) return false;
  }
  out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
  return true;
}

bool readColor(const Json& value, Color& out) {
  Vector3 rgb;
  if (!readVector(value, rgb)) return false;
  out = {rgb.x, rgb.y, rgb.z, 1};
  return true;
}

// Each call makes a new material, so parts that should share one must be given the same pointer,
// as the four wheels are.
std::shared_ptr<Material> paint(const std::string& name, Color color) {
  auto material = std::make_shared<Material>(Shader::find("Standard"), name);
  material->setColor(color);
  return material;
}

GameObject& drawnPart(Engine& engine, GameObject& parent, std::string name, Vector3 position, std::shared_ptr<const Mesh> mesh,
                      std::shared_ptr<Material> look) {
  GameObject& part = engine.create(ObjectDef{.name = std::move(name), .parent = &parent, .localPosition = position});
  part.addComponent<MeshFilter>(std::move(mesh));
  part.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  return part;
}

// One kind's meshes, shared by every copy that takes it.
struct TrafficKind {
  BodyProfile shape;
  std::shared_ptr<const Mesh> body;
  std::shared_ptr<const Mesh> wheel;
};

// Every name listed under models is a key of kinds, because readLooks drops the others;
// buildTrafficModel relies on this when it looks kinds up without a check.
struct TrafficLooks {
  std::map<std::string, TrafficKind, std::less<>> kinds;
  std::map<std::string, std::vector<std::string>, std::less<>> models;
  std::vector<Color> paints;
};

TrafficKind makeKind(const std::string& name, const BodyProfile& shape) {
  const Bounds wheelBounds{{0, 0, 0}, {kWheelWidth * 0.5f, shape.wheelRadius, shape.wheelRadius}};
  // The shape functions capture copies, so they stay valid even if they run after this function
  // has returned.
  return TrafficKind{.shape = shape,
                     .body = builtMesh(name + " Shell", bodyBounds(shape), [shape] { return bodyShape(shape); }, true),
                     .wheel = builtMesh(name + " Wheel", wheelBounds,
                                        [radius = shape.wheelRadius] { return plainWheelShape(radius, kWheelWidth); })};
}

// An unreadable file yields empty looks rather than a failure: models then fall back to
// colliderKind and copies keep the colour of their definition.
TrafficLooks readLooks() {
  TrafficLooks looks;
  const std::string source = std::string(kTrafficLooksPath) + ".json";
  const Asset asset = Resources::load(kTrafficLooksPath);
  if (!asset.text) {
    logError("traffic: " + source + " cannot be read; traffic is drawn in its collider's size");
    return looks;
  }
  for (const auto& [name, shape] : readBodyProfiles(asset.text->text, "kinds", source)) looks.kinds.emplace(name, makeKind(name, shape));
  // Parsing without exceptions: malformed text gives a value that is not an object, so both
  // sections below are skipped.
  const Json json = Json::parse(asset.text->text, nullptr, false);
  if (const auto models = json.is_object() ? json.find("models") : json.end(); json.is_object() && models != json.end() && models->is_object()) {
    for (const auto& [model, kinds] : models->items()) {
      std::vector<std::string> known;
      // A value that is not an array counts as an empty list. The model is still entered, and an
      // empty list has the same effect as an unknown model.
      for (const Json& kind : kinds.is_array() ? kinds : Json::array()) {
        if (kind.is_string() && looks.kinds.contains(kind.get<std::string>())) {
          known.push_back(kind.get<std::string>());
        } else {
          logError("traffic: " + source + ": models." + model + " names a kind that is not in \"kinds\"; it is left out");
        }
      }
      looks.models.emplace(model, std::move(known));
    }
  }
  if (const auto paints = json.is_object() ? json.find("paints") : json.end(); json.is_object() && paints != json.end() && paints->is_array()) {
    for (const Json& paint : *paints) {
      Color color;
      if (readColor(paint, color)) looks.paints.push_back(color);
    }
  }
  return looks;
}

// Read on first use and kept until the process ends, so later edits to the file are not picked up
// and the reference stays valid.
const TrafficLooks& trafficLooks() {
  static const TrafficLooks looks = readLooks();
  return looks;
}

// The shape of a model the looks table does not know: a sedan in its collider's size.
TrafficKind colliderKind(const TrafficModelDef& def) {
  BodyProfile shape;
  // Taken before the loop below rescales height. The roof has to meet the collider's top: with the
  // default size that is 0.3 + 1.4 = 1.7, which is what height times scale gives. Wheel radius and
  // ride height keep the profile's defaults.
  const float scale = (kGroundClearance + def.bodySize.y) / shape.height;
  shape.length = def.bodySize.z;
  shape.width = def.bodySize.x;
  shape.wheelbase = def.bodySize.z * 0.6f;
  shape.track = def.bodySize.x * 0.86f;
  for (float BodyProfile::*height : {&BodyProfile::height, &BodyProfile::noseHeight, &BodyProfile::bonnetHeight,
                                     &BodyProfile::deckHeight, &BodyProfile::tailHeight}) {
    shape.*height *= scale;
  }
  return makeKind(def.name, shape);
}

Light& lamp(Engine& engine, GameObject& parent, std::string name, Vector3 position, Color color) {
  GameObject& object = engine.create(ObjectDef{.name = std::move(name), .parent = &parent, .localPosition = position});
  Light& light = object.addComponent<Light>();
  light.setType(Light::Type::Spot);
  light.setColor(color);
  return light;
}

// Only an entry without a usable name is rejected; any other bad field is logged and keeps the
// default of TrafficModelDef. The order of the tests matters, because indexing a const JSON object
// with an absent key is undefined.
std::optional<TrafficModelDef> readModel(const Json& entry, const std::string& where) {
  TrafficModelDef def;
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
      entry["name"].get<std::string>().empty()) {
    logError(where + ": needs an object with a non-empty \"name\"; the model is left out");
    return std::nullopt;
  }
  def.name = entry["name"].get<std::string>();
  if (entry.contains("bodySize") && !readVector(entry["bodySize"], def.bodySize)) {
    logError(where + ".bodySize: expected [x, y, z]; the default is kept");
  }
  if (entry.contains("color") && !readColor(entry["color"], def.color)) {
    logError(where + ".color: expected [r, g, b]; the default is kept");
  }
  if (const auto speed = entry.find("maximumSpeed"); speed != entry.end()) {
    if (speed->is_number()) {
      def.maximumSpeed = speed->get<float>();
    } else {
      logError(where + ".maximumSpeed: expected a number; the default is kept");
    }
  }
  if (const auto count = entry.find("frequence"); count != entry.end()) {
    // Each copy is a live traffic car: a count past this would stall the race.
    constexpr long long kMaxCopies = 50;
    // 3.0 is refused because it is stored as a floating-point number, and 0 is accepted. The range
    // is tested on the wide type before narrowing to int.
    if (count->is_number_integer() && count->get<long long>() >= 0 && count->get<long long>() <= kMaxCopies) {
      def.frequence = count->get<int>();
    } else {
      logError(where + ".frequence: expected a whole number in 0.." + std::to_string(kMaxCopies) + "; the default is kept");
    }
  }
  return def;
}

// The models built for one engine, so that every race scene of a run copies the same assets.
struct TrafficAssets final : EngineSystem {
  std::map<std::string, Handle<GameObject>, std::less<>> models;
  // Copies given a look so far: the next copy takes the next kind and paint.
  int looksGiven = 0;
};

// Gives a traffic copy its kind and paint when it first starts. Deterministic: copies count up in the
// order they start, and nothing draws from the engine's random numbers.
class TrafficLook : public Component {
public:
  std::vector<TrafficKind> kinds;
  Handle<GameObject> shell;
  std::vector<Handle<GameObject>> wheels;  // FL, FR, RL, RR
  std::vector<Handle<GameObject>> brakeLamps;
  std::vector<Handle<GameObject>> signalLamps;  // FL, FR, RL, RR

  void start() override;
};

// Fits the shell, wheels and lamps to one kind's measurements. It runs once while the model is
// built and again when a copy starts, and it skips parts whose handle is empty. Order within the
// vectors carries meaning: the index alone decides the corner each wheel or lamp goes to.
void placeKind(const TrafficKind& kind, GameObject* shell, const std::vector<Handle<GameObject>>& wheels,
               const std::vector<Handle<GameObject>>& brakeLamps, const std::vector<Handle<GameObject>>& signalLamps) {
  const BodyProfile& p = kind.shape;
  if (shell) shell->getComponent<MeshFilter>()->setSharedMesh(kind.body);
  const float halfTrack = p.track * 0.5f, axle = p.wheelbase * 0.5f;
  // Height 0 is the road, so a wheel's centre sits one radius up. A track of 1.6 and a wheelbase
  // of 2.6 put Wheel FL at x -0.8 and z 1.3.
  const Vector3 wheelAt[4] = {{-halfTrack, p.wheelRadius, axle}, {halfTrack, p.wheelRadius, axle},
                              {-halfTrack, p.wheelRadius, -axle}, {halfTrack, p.wheelRadius, -axle}};
  for (std::size_t i = 0; i < wheels.size() && i < 4; ++i) {
    if (GameObject* wheel = wheels[i].get()) {
      wheel->transform().setLocalPosition(wheelAt[i]);
      wheel->getComponent<MeshFilter>()->setSharedMesh(kind.wheel);
    }
  }
  const float hw = p.width * 0.5f, front = p.length * 0.5f;
  const float tailY = std::max(p.rideHeight + 0.36f, p.tailHeight - 0.1f);
  const float headY = std::max(p.rideHeight + 0.3f, p.noseHeight - 0.12f);
  for (std::size_t i = 0; i < brakeLamps.size() && i < 2; ++i) {
    if (GameObject* lamp = brakeLamps[i].get()) lamp->transform().setLocalPosition({(i == 0 ? -1.0f : 1.0f) * (hw - 0.25f), tailY, -front});
  }
  for (std::size_t i = 0; i < signalLamps.size() && i < 4; ++i) {
    if (GameObject* lamp = signalLamps[i].get()) {
      // Even indices are on the left and the first two at the front, so index 2 is the rear left.
      lamp->transform().setLocalPosition({(i % 2 == 0 ? -hw : hw), i < 2 ? headY : tailY, i < 2 ? front : -front});
    }
  }
}

void TrafficLook::start() {
  if (kinds.empty()) return;
  auto* assets = engine().system<TrafficAssets>();
  // The counter is shared by all models of the engine, so it counts starts across the pool and not
  // per model. Without the system every copy gets turn 0. Turn 4 with three kinds picks index 1.
  const int turn = assets ? assets->looksGiven++ : 0;
  const TrafficKind& kind = kinds[static_cast<std::size_t>(turn) % kinds.size()];
  placeKind(kind, shell.get(), wheels, brakeLamps, signalLamps);
  const auto& paints = trafficLooks().paints;
  GameObject* body = shell.get();
  if (body && !paints.empty()) {
    // Step through the paints by a stride prime to their count, so that neighbours in the pool differ.
    const Color paint = paints[(static_cast<std::size_t>(turn) * 5 + 3) % paints.size()];
    if (auto own = body->getComponent<MeshRenderer>()->material()) own->setColor(paint);
  }
}

// Builds a model when its name has no live entry yet and otherwise returns the one already built.
// The name is the whole key, so a second definition with the same name gets the first one's model.
GameObject& trafficModel(Engine& engine, const TrafficModelDef& def) {
  auto* assets = engine.system<TrafficAssets>();
  if (!assets) assets = &engine.addSystem<TrafficAssets>();
  Handle<GameObject>& model = assets->models[def.name];
  if (!model) model = &buildTrafficModel(engine, def);
  return *model;
}

}  // namespace

// Lanes and models are read independently: one missing section is logged and the other is still
// used.
TrafficContent loadTrafficContent() {
  TrafficContent content;
  const std::string source = std::string(kTrafficContentPath) + ".json";
  const Asset asset = Resources::load(kTrafficContentPath);
  if (!asset.text) {
    logError("traffic: " + source + " cannot be read; the scene gets no traffic");
    return content;
  }
  const Json json = Json::parse(asset.text->text, nullptr, false);
  if (!json.is_object()) {
    logError("traffic: " + source + " is not a JSON object; the scene gets no traffic");
    return content;
  }
  if (const auto lanes = json.find("lanes"); lanes != json.end() && lanes->is_array()) {
    for (const Json& lane : *lanes) {
      if (lane.is_number()) {
        content.lanes.push_back(lane.get<float>());
      } else {
        logError("traffic: " + source + ": a lane is not a number; it is left out");
      }
    }
  } else {
    logError("traffic: " + source + ": \"lanes\" is missing or not an array");
  }
  if (const auto models = json.find("models"); models != json.end() && models->is_array()) {
    for (std::size_t i = 0; i < models->size(); ++i) {
      if (auto def = readModel((*models)[i], source + ": models[" + std::to_string(i) + "]")) {
        content.models.push_back(std::move(*def));
      }
    }
  } else {
    logError("traffic: " + source + ": \"models\" is missing or not an array");
  }
  return content;
}

// Works in two steps: wheels and lamps are created at zero offsets, then placeKind moves them to
// the first kind's measurements. Each call builds another asset; reuse is left to trafficModel.
GameObject& buildTrafficModel(Engine& engine, const TrafficModelDef& def) {
  GameObject& car = engine.createAsset(def.name);
  car.setLayer(Layers::kTrafficCar);
  Rigidbody& body = car.addComponent<Rigidbody>();
  body.setMass(kTrafficMass);
  body.setUseGravity(false);

  const Vector3 size = def.bodySize;
  // The box is centred half its height above the clearance: 0.3 + 0.7 = 1.0 for the default size,
  // so it spans 0.3 to 1.7.
  GameObject& hull = engine.create(ObjectDef{.name = "Body", .parent = &car, .localPosition = {0, kGroundClearance + size.y * 0.5f, 0}});
  BoxCollider& collider = hull.addComponent<BoxCollider>();
  collider.setSize(size);

  KB_TrafficCar& traffic = car.addComponent<KB_TrafficCar>();
  traffic.maximumSpeed = def.maximumSpeed;
  traffic.bodyCollider = &collider;

  std::vector<TrafficKind> kinds;
  const TrafficLooks& looks = trafficLooks();
  if (const auto named = looks.models.find(def.name); named != looks.models.end()) {
    for (const std::string& kind : named->second) kinds.push_back(looks.kinds.find(kind)->second);
  }
  // The first kind is used several times below, so the list must have an entry from here on.
  if (kinds.empty()) kinds.push_back(colliderKind(def));

  GameObject& shell = drawnPart(engine, car, "Shell", {}, kinds[0].body, paint(def.name + " Paint", def.color));
  shell.getComponent<MeshRenderer>()->setSharedMaterials(
      {shell.getComponent<MeshRenderer>()->sharedMaterial(), paint(def.name + " Glass", {0.1f, 0.12f, 0.16f, 1})});
  const auto rim = paint(def.name + " Rims", {0.6f, 0.62f, 0.64f, 1});
  std::vector<Handle<GameObject>> wheels;
  for (const char* name : {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"}) {
    GameObject& wheel = drawnPart(engine, car, name, {}, kinds[0].wheel, rim);
    traffic.wheelModels.emplace_back(wheel);
    wheels.emplace_back(wheel);
  }

  const Color red = Color::red();
  const Color amber{1, 0.55f, 0, 1};
  // Left before right and front before rear is the order placeKind expects.
  traffic.brakeLights = {&lamp(engine, car, "BrakeLight L", {}, red), &lamp(engine, car, "BrakeLight R", {}, red)};
  traffic.signalLights = {&lamp(engine, car, "Signal FL", {}, amber), &lamp(engine, car, "Signal FR", {}, amber),
                          &lamp(engine, car, "Signal RL", {}, amber), &lamp(engine, car, "Signal RR", {}, amber)};
  TrafficLook& look = car.addComponent<TrafficLook>();
  // The local list is moved away here, so the code after this must read look.kinds.
  look.kinds = std::move(kinds);
  look.shell = shell;
  look.wheels = wheels;
  for (const Handle<Light>& light : traffic.brakeLights) look.brakeLamps.emplace_back(&light->gameObject());
  for (const Handle<Light>& light : traffic.signalLights) look.signalLamps.emplace_back(&light->gameObject());
  placeKind(look.kinds[0], &shell, wheels, look.brakeLamps, look.signalLamps);
  return car;
}

void registerTrafficModels() {
  for (const TrafficModelDef& def : loadTrafficContent().models) {
    // The lambda holds its own copy of def, because the loaded content is gone once this loop
    // ends.
    Resources::registerObject("traffic/" + def.name,
                              [def](Engine& engine) -> GameObject& { return buildTrafficModel(engine, def); });
  }
}

// Models come through trafficModel, so building another scene in the same engine reuses them,
// while the lanes and the pool are created anew on each call.
KB_TrafficPooling& buildTrafficPool(Engine& engine, GameObject* handler) {
  const TrafficContent content = loadTrafficContent();
  GameObject& lanes = engine.createObject("Lanes");
  // Filled while inactive, so that the pool wakes with its lanes and models in place.
  GameObject& poolObject = engine.create(ObjectDef{.name = "Traffic Pool", .active = false});
  KB_TrafficPooling& pool = poolObject.addComponent<KB_TrafficPooling>();
  for (std::size_t i = 0; i < content.lanes.size(); ++i) {
    pool.lines.emplace_back(engine.create(ObjectDef{.name = "Lane " + std::to_string(i),
                                                    .parent = &lanes,
                                                    .localPosition = {content.lanes[i], 0, 0}}));
  }
  for (const TrafficModelDef& def : content.models) {
    pool.trafficCars.push_back(TrafficCars{.trafficCar = &trafficModel(engine, def), .frequence = def.frequence});
  }
  pool.handler = handler;
  poolObject.setActive(true);
  return pool;
}

}  // namespace nm
