/*
 * Reads the traffic content file into plain definitions and builds from them box-shaped cars with
 * wheels, lamps and a collider, plus the pool object that receives the lanes and models.
 * Registering and pooling load the content separately. A registered builder makes a new model at
 * each call, whereas the pool goes through a cache kept as an engine system, so pools built on one
 * engine share a model by name. Bad content is logged and then left out or replaced by a default,
 * and building goes on with what remains.
 */
#include "race/traffic_models.h"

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
#include "platform/resources/resources.h"
#include "race/kb_traffic_car.h"
#include "race/kb_traffic_pooling.h"

namespace nm {
namespace {

using Json = nlohmann::json;

constexpr float kTrafficMass = 1500;
constexpr float kWheelRadius = 0.35f;
constexpr float kWheelWidth = 0.25f;
// How far in from the body's sides the brake lights sit; the indicators sit on the sides
// themselves.
constexpr float kLightInset = 0.3f;

// Writes out only after all three elements have proved to be numbers, so a failed read leaves the
// caller's default untouched; readModel relies on this.
bool readVector(const Json& value, Vector3& out) {
  if (!value.is_array() || value.size() != 3) return false;
  for (const Json& v : value) {
    if (!v.is_number()) return false;
  }
  out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
  return true;
}

// Takes exactly three components, so an array with a fourth for alpha fails; alpha is set to 1
// here.
bool readColor(const Json& value, Color& out) {
  Vector3 rgb;
  if (!readVector(value, rgb)) return false;
  out = {rgb.x, rgb.y, rgb.z, 1};
  return true;
}

std::shared_ptr<Material> paint(const std::string& name, Color color) {
  auto material = std::make_shared<Material>(Shader::find("Standard"), name);
  material->setColor(color);
  return material;
}

GameObject& boxPart(Engine& engine, GameObject& parent, std::string name, Vector3 position, Vector3 size,
                    std::shared_ptr<Material> look, MeshShape shape = MeshShape::Box) {
  // The name is copied here because the next statement moves it into the mesh; with the two
  // swapped, the object could end up without its name.
  GameObject& part = engine.create(ObjectDef{.name = name, .parent = &parent, .localPosition = position});
  // size is the full extent and the bounds take half of it: a wheel 0.25 wide reaches 0.125 to
  // either side of its centre.
  part.addComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{std::move(name), Bounds{{}, size * 0.5f}, shape}));
  part.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  return part;
}

Light& lamp(Engine& engine, GameObject& parent, std::string name, Vector3 position, Color color) {
  GameObject& object = engine.create(ObjectDef{.name = std::move(name), .parent = &parent, .localPosition = position});
  Light& light = object.addComponent<Light>();
  light.setType(Light::Type::Spot);
  light.setColor(color);
  return light;
}

// An entry is rejected only for lack of a usable name, which keys the model cache and forms the
// registered path. A bad value elsewhere is logged and keeps the default from TrafficModelDef; an
// absent one keeps it silently.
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
    // The integer test comes first because get<int> would cut 2.5 down to 2. A count of 0 is
    // accepted, while 2.0 is refused because the parser stores it as floating point.
    if (count->is_number_integer() && count->get<int>() >= 0) {
      def.frequence = count->get<int>();
    } else {
      logError(where + ".frequence: expected a whole number of at least 0; the default is kept");
    }
  }
  return def;
}

// The models built for one engine, so that every race scene of a run copies the same assets.
struct TrafficAssets final : EngineSystem {
  std::map<std::string, Handle<GameObject>, std::less<>> models;
};

// Returns the engine's model for this name, building it when the cache has none. The name alone is
// the key, so a later definition with the same name gets the model already built.
GameObject& trafficModel(Engine& engine, const TrafficModelDef& def) {
  auto* assets = engine.system<TrafficAssets>();
  if (!assets) assets = &engine.addSystem<TrafficAssets>();
  // A new name gets an empty handle here, which the next line fills; the reference stays valid
  // because map entries do not move.
  Handle<GameObject>& model = assets->models[def.name];
  if (!model) model = &buildTrafficModel(engine, def);
  return *model;
}

}  // namespace

TrafficContent loadTrafficContent() {
  TrafficContent content;
  const std::string source = std::string(kTrafficContentPath) + ".json";
  const Asset asset = Resources::load(kTrafficContentPath);
  if (!asset.text) {
    logError("traffic: " + source + " cannot be read; the scene gets no traffic");
    return content;
  }
  // Exceptions are turned off: broken text yields a discarded value, which is not an object and so
  // ends in the check below.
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
    // The index is the entry's place in the file, for the log; places in content.models differ
    // from it once an entry has been left out.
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

GameObject& buildTrafficModel(Engine& engine, const TrafficModelDef& def) {
  GameObject& car = engine.createAsset(def.name);
  car.setLayer(Layers::kTrafficCar);
  Rigidbody& body = car.addComponent<Rigidbody>();
  body.setMass(kTrafficMass);
  body.setUseGravity(false);

  // With the default size of 1.8 by 1.4 by 4.4 the body's centre lies at height 0.3 + 0.7 = 1.0,
  // so the body spans 0.3 to 1.7.
  const Vector3 size = def.bodySize;
  GameObject& shell =
      boxPart(engine, car, "Body", {0, kGroundClearance + size.y * 0.5f, 0}, size, paint(def.name + " Paint", def.color), MeshShape::CarBody);
  BoxCollider& collider = shell.addComponent<BoxCollider>();
  collider.setSize(size);

  KB_TrafficCar& traffic = car.addComponent<KB_TrafficCar>();
  traffic.maximumSpeed = def.maximumSpeed;
  // The collider sits on the child "Body", not on the root that holds this component, so it is
  // passed on explicitly.
  traffic.bodyCollider = &collider;

  const auto rubber = paint(def.name + " Tyres", {0.05f, 0.05f, 0.05f, 1});
  // For the default size wheelX is 0.9 - 0.125 = 0.775, which puts the wheel's outer face level
  // with the body side at 0.9, and axleZ is 2.2 - 0.7 = 1.5. The body has to be longer than 1.4
  // for the front axle to lie ahead of the rear one.
  const float wheelX = size.x * 0.5f - kWheelWidth * 0.5f;
  const float axleZ = size.z * 0.5f - kWheelRadius * 2;
  const struct {
    const char* name;
    float x;
    float z;
  } wheels[] = {{"Wheel FL", -wheelX, axleZ}, {"Wheel FR", wheelX, axleZ}, {"Wheel RL", -wheelX, -axleZ}, {"Wheel RR", wheelX, -axleZ}};
  for (const auto& w : wheels) {
    // A centre one radius up puts the bottom of the wheel at height 0, the level of the car's
    // origin.
    traffic.wheelModels.emplace_back(boxPart(engine, car, w.name, {w.x, kWheelRadius, w.z},
                                             {kWheelWidth, 2 * kWheelRadius, 2 * kWheelRadius}, rubber, MeshShape::Wheel));
  }

  // For the default size the brake lights come to x = -0.6 and 0.6, at height 0.3 + 0.56 = 0.86
  // and z = -2.2; the car's front faces positive z.
  const float lampX = size.x * 0.5f - kLightInset;
  const float lampY = kGroundClearance + size.y * 0.4f;
  const float front = size.z * 0.5f;
  const Color red = Color::red();
  const Color amber{1, 0.55f, 0, 1};
  traffic.brakeLights = {&lamp(engine, car, "BrakeLight L", {-lampX, lampY, -front}, red),
                         &lamp(engine, car, "BrakeLight R", {lampX, lampY, -front}, red)};
  // Same order as the wheels: front left, front right, rear left, rear right.
  traffic.signalLights = {&lamp(engine, car, "Signal FL", {-size.x * 0.5f, lampY, front}, amber),
                          &lamp(engine, car, "Signal FR", {size.x * 0.5f, lampY, front}, amber),
                          &lamp(engine, car, "Signal RL", {-size.x * 0.5f, lampY, -front}, amber),
                          &lamp(engine, car, "Signal RR", {size.x * 0.5f, lampY, -front}, amber)};
  return car;
}

void registerTrafficModels() {
  for (const TrafficModelDef& def : loadTrafficContent().models) {
    // def is captured by value because the loaded content is gone once the loop ends, while the
    // builder can be called later.
    Resources::registerObject("traffic/" + def.name,
                              [def](Engine& engine) -> GameObject& { return buildTrafficModel(engine, def); });
  }
}

KB_TrafficPooling& buildTrafficPool(Engine& engine, GameObject* handler) {
  const TrafficContent content = loadTrafficContent();
  GameObject& lanes = engine.createObject("Lanes");
  // Filled while inactive, so that the pool wakes with its lanes and models in place.
  GameObject& poolObject = engine.create(ObjectDef{.name = "Traffic Pool", .active = false});
  KB_TrafficPooling& pool = poolObject.addComponent<KB_TrafficPooling>();
  for (std::size_t i = 0; i < content.lanes.size(); ++i) {
    // Only x comes from the content; the lane's number counts the lanes that were read, not the
    // entries of the file.
    pool.lines.emplace_back(engine.create(ObjectDef{.name = "Lane " + std::to_string(i),
                                                    .parent = &lanes,
                                                    .localPosition = {content.lanes[i], 0, 0}}));
  }
  for (const TrafficModelDef& def : content.models) {
    // The pool gets the shared model and the number of copies wanted; no copies are made here.
    pool.trafficCars.push_back(TrafficCars{.trafficCar = &trafficModel(engine, def), .frequence = def.frequence});
  }
  pool.handler = handler;
  poolObject.setActive(true);
  return pool;
}

}  // namespace nm
