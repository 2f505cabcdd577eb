/*
 * Builds cars, wheels, a siren and an explosion in code and registers a builder for each under its
 * resource path. registerCarModels reads the car catalogue and the shape table and captures one
 * CarModelDef per car; buildCarModel later turns that definition into a hierarchy of body, lights,
 * wheels, stickers and shadows, and wires the controller and the applier to it. Car and wheel
 * meshes are kept in function statics and shared between engines, while materials and objects are
 * made anew for each build. Functions given to addCarBehaviours run last, on the finished car.
 */
#include "garage/car_models.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "garage/dv_light.h"
#include "garage/kb_mod_applier.h"
#include "garage/networked_view.h"
#include "garage/sticker_kapat.h"
#include "garage/tq_light.h"
#include "garage/tq_mod_applier.h"
#include "garage/wheel_ac.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/player_cars.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/hub_carrier.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/resources/resources.h"
#include "platform/ui/text_mesh.h"
#include "platform/vehicle/dv_camera_anchors.h"
#include "platform/vehicle/dv_car_controller.h"

namespace nm {

namespace {

constexpr std::string_view kCatalogue = "framework/player_cars";
constexpr float kWheelMountY = 0.5f;
// Upgrades reach this much above the stock values.
constexpr float kSpeedUpgradeRange = 40;
// Added to both handling and braking: a car with the catalogue fallback of 0.5 can be upgraded to
// 1.
constexpr float kHelperUpgradeRange = 0.5f;

// The car on show in the showroom stands on the turntable and turns with it.
class TurnWithTurntable : public Component {
public:
  void update() override {
    // Checked on each update, so the same car keeps its own rotation in any other scene.
    if (engine().sceneName() != kShowroomScene) return;
    // The search by name runs only while the handle is empty, so a turntable created after the car
    // is still picked up.
    if (!turntable_) {
      GameObject* found = engine().find(kTurntableName);
      if (!found) return;
      turntable_ = found;
    }
    // The rotation is copied whole, so any other turn given to the car in the showroom is
    // overwritten at the next update.
    transform().setRotation(turntable_->transform().rotation());
  }

private:
  static constexpr std::string_view kShowroomScene = "MainMenu";
  static constexpr std::string_view kTurntableName = "Turntable";
  Handle<GameObject> turntable_;
};

// The list lives inside a function so that it exists whenever addCarBehaviours is called, even
// from another file's static initialiser.
std::vector<CarBehaviour>& carBehaviours() {
  static std::vector<CarBehaviour> behaviours;
  return behaviours;
}

// Takes full edge lengths while Bounds holds half extents: {4, 4, 4} becomes a box reaching 2 from
// its centre on each axis.
std::shared_ptr<const Mesh> boxMesh(std::string name, Vector3 size, MeshShape shape = MeshShape::Box) {
  return std::make_shared<const Mesh>(Mesh{std::move(name), Bounds{{0, 0, 0}, size * 0.5f}, shape});
}

// Each call makes a new material, so recolouring one leaves the others alone. Parts that must
// change together have to be given the same pointer, as the steering wheel and the needle are.
std::shared_ptr<Material> material(std::string name, Color color) {
  auto m = std::make_shared<Material>(Shader::find("Standard"), std::move(name));
  m->setColor(color);
  return m;
}

// Any parent already set in def is replaced by the parent argument.
GameObject& child(Engine& engine, GameObject& parent, ObjectDef def) {
  def.parent = &parent;
  return engine.create(std::move(def));
}

GameObject& drawn(Engine& engine, GameObject& parent, ObjectDef def, std::shared_ptr<const Mesh> mesh,
                  std::shared_ptr<Material> look) {
  GameObject& object = child(engine, parent, std::move(def));
  object.addComponent<MeshFilter>(std::move(mesh));
  object.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  return object;
}

// A drawn box under parent, named as its object.
GameObject& part(Engine& engine, GameObject& parent, ObjectDef def, Vector3 size, std::shared_ptr<Material> look) {
  // The mesh must be made before def is moved on, because its name is read from def.
  auto mesh = boxMesh(def.name, size);
  return drawn(engine, parent, std::move(def), std::move(mesh), std::move(look));
}

DV_Light& carLight(Engine& engine, GameObject& parent, std::string name, Vector3 at, LightType type) {
  GameObject& object = child(engine, parent, ObjectDef{.name = std::move(name), .localPosition = at});
  Light& light = object.addComponent<Light>();
  if (type == LightType::HeadLight) {
    light.setType(Light::Type::Spot);
    light.setRange(60);
  } else {
    // A brake lamp starts at intensity 0, so it stays dark until other code raises it. A head
    // light keeps the default colour and intensity of Light.
    light.setColor(Color::red());
    light.setIntensity(0);
    light.setRange(4);
  }
  DV_Light& carLight = object.addComponent<DV_Light>();
  carLight.lightType = type;
  carLight._light = light;
  // The brake lamp's light is also switched on and off with the raw brake input.
  if (type == LightType::BrakeLight) object.addComponent<TQ_light>();
  return carLight;
}

// side and axle are signs that wheelMount multiplies by half the track and half the wheelbase.
struct Wheel {
  const char* name;
  float side;   // -1 left, 1 right
  float axle;   // 1 front, -1 rear
};
// buildCarModel relies on this order: entries 0 to 3 go to the controller as front left, front
// right, rear left and rear right, and entry 0 also places the wheel preview.
constexpr std::array<Wheel, 4> kWheels = {{{"FL", -1, 1}, {"FR", 1, 1}, {"RL", -1, -1}, {"RR", 1, -1}}};

Vector3 wheelMount(const BodyProfile& body, const Wheel& wheel) {
  return {wheel.side * body.track * 0.5f, kWheelMountY, wheel.axle * body.wheelbase * 0.5f};
}

// The stock rim, or the catalogue wheel's of that index; both read once per run.
const RimTable& rims() {
  // Loaded at the first call, so the resources must be readable by then. After a failed read the
  // default table is kept for the rest of the run; there is no second attempt.
  static const RimTable table = loadRimTable();
  return table;
}

std::shared_ptr<const Mesh> wheelMesh(std::string name, const RimStyle& rim, float radius) {
  const Bounds bounds{{0, 0, 0}, {kTyreWidth * 0.5f, radius, radius}};
  // The lambda copies rim and radius, so it does not depend on the caller's RimStyle staying
  // alive.
  return builtMesh(std::move(name), bounds, [rim, radius] { return wheelShape(rim, radius, kTyreWidth); });
}

// The stock tyre every car wears until the garage fits another.
const std::shared_ptr<const Mesh>& stockTyre() {
  static const auto mesh = wheelMesh("Stock Wheel", rims().stock, kStockWheelRadius);
  return mesh;
}

// Exact comparison that tells carMeshes whether cached meshes still fit. A field added to
// BodyProfile must be added to this list too, or a car whose new field changed would keep its old
// meshes.
bool sameShape(const BodyProfile& a, const BodyProfile& b) {
  const auto fields = [](const BodyProfile& p) {
    return std::tie(p.length, p.width, p.height, p.rideHeight, p.wheelbase, p.track, p.wheelRadius, p.noseHeight,
                    p.bonnetEnd, p.bonnetHeight, p.roofStart, p.roofEnd, p.deckStart, p.deckHeight, p.tailHeight,
                    p.roofWidth, p.spoiler, p.headLamps, p.tailLamps, p.cargoFrom, p.cargoTo, p.cargoHeight,
                    p.cargoColor.r, p.cargoColor.g, p.cargoColor.b, p.cargoColor.a);
  };
  return fields(a) == fields(b);
}

// Every mesh of one car. A mesh never changes once made, so each car's are made once per process and shared
// by the assets of every engine: a menu start in a new engine then builds no shape.
struct CarMeshes {
  // The profile the meshes were made from, kept so that carMeshes can compare it with the one
  // asked for.
  BodyProfile shape;
  std::shared_ptr<const Mesh> body, mirrors, dashboard, steeringWheel, needle, flame;
  std::array<std::shared_ptr<const Mesh>, ModApplierBase::kStickers> stickers;
  std::array<std::shared_ptr<const Mesh>, kCaliperVariants> calipers;
  std::array<std::shared_ptr<const Mesh>, 3> shadows;
};

// The race's, its spare and, last, the showroom's.
constexpr std::array<const char*, 3> kShadowNames = {"Shadow", "Shadow Spare", "Shadow Menu"};

CarMeshes makeCarMeshes(const std::string& name, const BodyProfile& shape) {
  CarMeshes m;
  m.shape = shape;
  // The body's bounds come from bodyBounds, whereas the smaller parts below build their shape once
  // just to measure it.
  m.body = builtMesh(name + " Body", bodyBounds(shape), [shape] { return bodyShape(shape); }, true);
  m.mirrors = builtMesh(name + " Door Mirrors", mirrorShape(shape).bounds(), [shape] { return mirrorShape(shape); });
  // The dashboard ends 0.1 inside the body on each side.
  const float width = shape.width - 0.2f;
  m.dashboard = builtMesh(name + " Dashboard", dashboardShape(width).bounds(), [width] { return dashboardShape(width); });
  m.steeringWheel =
      builtMesh(name + " Steering Wheel", steeringWheelShape(0.17f).bounds(), [] { return steeringWheelShape(0.17f); });
  m.needle = builtMesh(name + " Speed Needle", needleShape(0.085f).bounds(), [] { return needleShape(0.085f); });
  m.flame = builtMesh(name + " Nitrous Flame", flameShape().bounds(), [] { return flameShape(); });
  // Stickers lie on the doors, between the arches and below the windows.
  const float stickerHeight = std::max(0.1f, (shape.bonnetHeight - shape.rideHeight) * 0.55f);
  // What the wheelbase leaves after one wheel radius at each end and 0.4 of clearance. The lower
  // limit of 0.3 keeps a very short wheelbase from giving a zero or negative length.
  const float stickerLength = std::max(0.3f, shape.wheelbase - 2 * kStockWheelRadius - 0.4f);
  for (std::size_t i = 0; i < m.stickers.size(); ++i) {
    // Names count from 1 while the array counts from 0, so index 0 is "Sticker 1". The mesh name
    // also becomes the name of the sticker object.
    m.stickers[i] = boxMesh("Sticker " + std::to_string(i + 1), {0.004f, stickerHeight, stickerLength});
  }
  for (std::size_t c = 0; c < m.calipers.size(); ++c) {
    // The variants share one size and differ here only in name; buildCarModel gives each its own
    // colour.
    m.calipers[c] = boxMesh("Caliper " + std::to_string(c), {kTyreWidth - 0.05f, 0.12f, 0.09f});
  }
  for (std::size_t s = 0; s < m.shadows.size(); ++s) {
    // The length is on y and the thickness on z because buildCarModel turns the box 90 degrees
    // about x to lay it flat. It reaches 0.15 past each side of the body and 0.2 past each end.
    m.shadows[s] = boxMesh(kShadowNames[s], {shape.width + 0.3f, shape.length + 0.4f, 0.01f});
  }
  return m;
}

const CarMeshes& carMeshes(const CarModelDef& def) {
  static std::map<std::string, CarMeshes, std::less<>> made;
  const auto found = made.find(def.name);
  // The name alone is not enough: a definition with the same name but another body must get new
  // meshes.
  if (found != made.end() && sameShape(found->second.shape, def.body)) return found->second;
  // std::map keeps earlier references valid when other cars are added. Replacing an entry changes
  // what references to that entry see, but cars already built keep their old meshes through their
  // shared pointers.
  return made.insert_or_assign(def.name, makeCarMeshes(def.name, def.body)).first->second;
}

// The blurred rim of the wheel preview, the same on every car.
const std::shared_ptr<const Mesh>& rimBlur() {
  static const auto mesh =
      boxMesh("Rim Blur", {kTyreWidth + 0.01f, 2 * kStockWheelRadius * 0.66f, 2 * kStockWheelRadius * 0.66f}, MeshShape::Wheel);
  return mesh;
}

// The interior seen from the hood camera: the dashboard ahead, the wheel and the speed dial that the race
// camera turns.
GameObject& buildInterior(Engine& engine, GameObject& chassis, const CarModelDef& def, const CarMeshes& meshes, Vector3 eye) {
  // Placed from the eye point, so the dashboard stays 0.32 below the hood camera and 0.5 ahead of
  // it whatever the car's shape.
  GameObject& interior = child(engine, chassis, ObjectDef{.name = "Interior", .localPosition = {0, eye.y - 0.32f, eye.z + 0.5f}});
  drawn(engine, interior, ObjectDef{.name = "Dashboard"}, meshes.dashboard, material(def.name + " Interior", {0.15f, 0.15f, 0.15f, 1}));
  const auto trim = material(def.name + " Interior Trim", Color::white());
  drawn(engine, interior, ObjectDef{.name = "Steering Wheel", .localPosition = {0, 0.07f, -0.05f}, .localEulerAngles = {-20, 0, 0}},
        meshes.steeringWheel, trim);
  drawn(engine, interior, ObjectDef{.name = "Speed Needle", .localPosition = {0.34f, 0.02f, -0.062f}}, meshes.needle, trim);
  return interior;
}

// Index 3 gives "Wheel 03". The same text forms the resource path and the object's name, so both
// stay in step through this function. The buffer has room for nine characters of number; snprintf
// cuts a longer one.
std::string wheelModelName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Wheel %02d", index);
  return name;
}

std::shared_ptr<const Mesh> makeWheelModelMesh(int index) {
  // Each step of the index adds 0.005 to the radius, so wheel 4 is 0.02 larger than the stock one.
  const float radius = kStockWheelRadius + 0.005f * static_cast<float>(index);
  const auto& styles = rims().wheels;
  // An index the rim table does not cover, negative ones included, gets the stock rim style,
  // though its radius still follows the index.
  const RimStyle style = index >= 0 && index < static_cast<int>(styles.size()) ? styles[static_cast<std::size_t>(index)] : rims().stock;
  return wheelMesh(wheelModelName(index), style, radius);
}

// The catalogue's wheel meshes are made once per process.
std::shared_ptr<const Mesh> wheelModelMesh(int index) {
  // The first call makes the whole set, whichever index it asks for.
  static const auto made = [] {
    std::array<std::shared_ptr<const Mesh>, kWheelModelCount> meshes;
    for (int i = 0; i < kWheelModelCount; ++i) meshes[static_cast<std::size_t>(i)] = makeWheelModelMesh(i);
    return meshes;
  }();
  // An index outside the catalogue is still served, but with a mesh made anew on each call.
  return index >= 0 && index < kWheelModelCount ? made[static_cast<std::size_t>(index)] : makeWheelModelMesh(index);
}

std::string readCatalogue() {
  const auto file = Resources::textAssetFile(kCatalogue);
  std::ifstream in(file);
  // Covers both a path that was not found and a file that does not open. The empty string returned
  // tells registerCatalogueCars to stop.
  if (file.empty() || !in) {
    logError("car models: " + std::string(kCatalogue) + ".json cannot be read; no car is registered");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void registerCar(const std::string& path, CarModelDef def) {
  // The lambda owns its definition, so the builder does not depend on the JSON it was read from.
  Resources::registerObject(path, [def = std::move(def)](Engine& engine) -> GameObject& {
    return buildCarModel(engine, def);
  });
}

// "cars/<name>" gives <name>; any other path keeps its last part.
std::string assetName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string text(const nlohmann::json& entry, const char* key) {
  const auto found = entry.find(key);
  // A value of the wrong type counts as missing, so a malformed entry throws nothing and callers
  // need only test for empty text.
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

float number(const nlohmann::json& entry, const char* key, float otherwise) {
  const auto found = entry.find(key);
  // is_number accepts JSON integers as well as fractions, so 200 and 200.0 read alike.
  return found != entry.end() && found->is_number() ? found->get<float>() : otherwise;
}

void registerCatalogueCars() {
  const std::string file = readCatalogue();
  if (file.empty()) return;
  // With exceptions turned off, a syntax error gives a discarded value, which is not an object
  // either; the single test below therefore covers both bad syntax and a wrong root type.
  const auto json = nlohmann::json::parse(file, nullptr, false);
  if (!json.is_object()) {
    logError("car models: " + std::string(kCatalogue) + ".json is not a JSON object; no car is registered");
    return;
  }
  const auto shapes = loadCarShapes();
  const auto shapeOf = [&](const std::string& name) {
    const auto found = shapes.find(name);
    if (found != shapes.end()) return found->second;
    // When the shape file could not be read, loadCarShapes has already logged it and a line per
    // car would add nothing. The car then gets the default BodyProfile in either case.
    if (!shapes.empty()) logError("car models: " + std::string(kCarShapesPath) + ".json has no shape for \"" + name + "\"");
    return BodyProfile{};
  };
  // This car stands outside the "cars" list, so it is registered even when that list is missing.
  // Its limits and hull size are fixed here and its vehicle data stays at the defaults.
  if (const std::string path = text(json, "bombedVehicleForBombMode"); !path.empty()) {
    registerCar(path, CarModelDef{.name = assetName(path), .displayName = assetName(path), .maxSpeed = 160,
                                  .handling = 0.3f, .braking = 0.3f, .bodySize = {2.3f, 2.2f, 6.0f},
                                  .body = shapeOf(assetName(path))});
  }
  const auto cars = json.find("cars");
  if (cars == json.end() || !cars->is_array()) return;
  // Only the driving data is read here: with their models left empty the entries do not look up the car
  // assets that this very function registers.
  nlohmann::json drivingOnly = json;
  for (auto& entry : drivingOnly["cars"]) {
    // Models are blanked rather than entries removed, so that positions still match the original
    // array when the loop below pairs the two by index.
    if (entry.is_object()) entry["model"] = "";
  }
  const KB_PlayerCars catalogue = KB_PlayerCars::fromJson(drivingOnly.dump(), kCatalogue);
  for (std::size_t i = 0; i < cars->size(); ++i) {
    const auto& entry = (*cars)[i];
    if (!entry.is_object()) continue;
    const std::string path = text(entry, "model");
    const std::string name = text(entry, "name");
    // An entry without a model has no path to register under, and one without a name has nothing
    // to display, so either is skipped without a log line.
    if (path.empty() || name.empty()) continue;
    registerCar(path, CarModelDef{.name = assetName(path),
                                  .displayName = name,
                                  .maxSpeed = number(entry, "maxSpeed", 200),
                                  .handling = number(entry, "maxHandling", 0.5f),
                                  .braking = number(entry, "maxBraking", 0.5f),
                                  .body = shapeOf(assetName(path)),
                                  .vehicle = i < catalogue.cars.size() ? catalogue.cars[i].vehicle : VehicleData{}});
  }
}

}  // namespace

// Applies only to cars built after the call; those already built are not revisited. Behaviours run
// in the order they were added.
void addCarBehaviours(CarBehaviour behaviour) { carBehaviours().push_back(std::move(behaviour)); }

void registerCarModels() {
  registerCatalogueCars();
  for (int i = 0; i < kWheelModelCount; ++i) {
    // The index is captured by value because the builder can run long after this loop has ended.
    Resources::registerObject("wheels/" + wheelModelName(i), [i](Engine& e) -> GameObject& { return buildWheelModel(e, i); });
  }
  Resources::registerObject("effects/Siren", [](Engine& e) -> GameObject& { return buildSirenModel(e); });
  Resources::registerObject("effects/Explosion", [](Engine& e) -> GameObject& { return buildExplosionModel(e); });
}

// The cars are looked up here by the last part of their model path, not by their display name. An
// empty map leaves each car with the default BodyProfile.
std::map<std::string, BodyProfile, std::less<>> loadCarShapes() {
  const Asset asset = Resources::load(kCarShapesPath);
  if (!asset.text) {
    logError("car models: " + std::string(kCarShapesPath) + ".json cannot be read; every car has the default shape");
    return {};
  }
  return readBodyProfiles(asset.text->text, "cars", std::string(kCarShapesPath) + ".json");
}

RimTable loadRimTable() {
  const Asset asset = Resources::load(kRimsPath);
  if (!asset.text) {
    logError("car models: " + std::string(kRimsPath) + ".json cannot be read; every rim is the stock one");
    return {};
  }
  return readRimTable(asset.text->text, std::string(kRimsPath) + ".json");
}

// Works from the root outwards: physics and controller, chassis parts, wheels, shadows and
// preview. The controller and applier are wired up near the end because they refer to objects made
// on the way.
GameObject& buildCarModel(Engine& engine, const CarModelDef& def) {
  GameObject& car = engine.createAsset(def.name);
  car.setTag("Player");
  car.setLayer(Layers::kPlayer);
  const Vector3 size = def.bodySize;
  const float bodyBottom = 0.35f;  // the hull collider's underside

  car.addComponent<Rigidbody>();
  BoxCollider& hull = car.addComponent<BoxCollider>();
  // Lifts the box by half its height so that its underside stays at bodyBottom: a height of 2.2
  // puts the centre at 0.35 + 1.1 = 1.45. The hull follows bodySize, while the drawn parts follow
  // def.body, so changing one does not change the other.
  hull.setCenter({0, bodyBottom + size.y * 0.5f, 0});
  hull.setSize(size);
  DV_CarController& controller = car.addComponent<DV_CarController>();
  // Must come before the assignments from def near the end: maxspeed and the two helper strengths
  // set there replace whatever the vehicle data gave.
  def.vehicle.applyTo(controller);
  NetworkedView& view = car.addComponent<NetworkedView>();
  car.addComponent<TurnWithTurntable>();

  const BodyProfile& shape = def.body;
  const CarMeshes& meshes = carMeshes(def);
  const float halfWidth = shape.width * 0.5f;
  // The chassis origin is the middle of the body, so front is the nose and -front the tail.
  const float front = shape.length * 0.5f;
  const float ride = shape.rideHeight;
  GameObject& chassis = child(engine, car, ObjectDef{.name = "Chassis"});
  GameObject& body = drawn(engine, chassis, ObjectDef{.name = "Body"}, meshes.body, material(def.name + " Paint", Color::white()));
  MeshRenderer& bodyRenderer = *body.getComponent<MeshRenderer>();
  const auto glass = material(def.name + " Glass", {0.1f, 0.12f, 0.16f, 1});
  // Slot 0 is the paint and slot 1 the glass. The applier's materialIndex of 0 depends on this
  // order.
  bodyRenderer.setSharedMaterials({bodyRenderer.sharedMaterial(), glass});
  GameObject& mirrors =
      drawn(engine, chassis, ObjectDef{.name = "Door Mirrors"}, meshes.mirrors, material(def.name + " Mirror Housing", Color::white()));
  mirrors.getComponent<MeshRenderer>()->setSharedMaterials({mirrors.getComponent<MeshRenderer>()->sharedMaterial(), glass});
  // The driver's eye: under the roof, behind the top of the windscreen.
  const Vector3 eye{0, shape.height - 0.2f, shape.length * (0.5f - shape.roofStart) - 0.3f};
  // The interior and the hood camera share one eye point. roofStart is a fraction of the length
  // counted from the nose: with a length of 4.4 and a roofStart of 0.4 the eye is at z = 4.4 * 0.1
  // - 0.3 = 0.14.
  GameObject& interior = buildInterior(engine, chassis, def, meshes, eye);
  child(engine, chassis, ObjectDef{.name = "Hood Camera", .localPosition = eye}).addComponent<DV_HoodCamera>();
  // Hung from the car rather than the chassis, so a movement of the chassis alone does not carry
  // this camera along.
  child(engine, car, ObjectDef{.name = "TPS Camera", .localPosition = {0, 2.6f, -6.5f}}).addComponent<DV_TPSCamera>();

  GameObject& plateFront = child(engine, chassis, ObjectDef{.name = "Plate Front", .localPosition = {0, ride + 0.225f, front + 0.012f}});
  plateFront.addComponent<TextMesh>();
  // Turned half round so that the text faces backwards. The plates sit slightly beyond the ends of
  // the body, which keeps them from being buried in it.
  GameObject& plateRear = child(engine, chassis, ObjectDef{.name = "Plate Rear", .localPosition = {0, ride + 0.235f, -front - 0.006f},
                                                           .localEulerAngles = {0, 180, 0}});
  plateRear.addComponent<TextMesh>();

  GameObject& stickers = child(engine, chassis, ObjectDef{.name = "Stickers"});
  std::vector<Handle<GameObject>> stickerObjects;
  stickerObjects.reserve(meshes.stickers.size());
  for (const auto& mesh : meshes.stickers) {
    // Stickers start hidden on the right side. The box is 0.004 thick and centred 0.003 outside
    // the door, so its inner face clears the body by 0.001 and the two surfaces do not coincide.
    GameObject& sticker = drawn(engine, stickers,
                                ObjectDef{.name = mesh->name, .active = false,
                                          .localPosition = {halfWidth + 0.003f, ride + (shape.bonnetHeight - ride) * 0.5f, 0}},
                                mesh, material(def.name + " " + mesh->name, Color::white()));
    sticker.addComponent<stickerKapat>();
    stickerObjects.emplace_back(sticker);
  }

  // The lower limit keeps the lamps off the underside of a low nose: with a ride height of 0.2, a
  // nose at 0.7 gives 0.58, but one at 0.55 would give 0.43 and is raised to 0.5.
  const float headY = std::max(ride + 0.3f, shape.noseHeight - 0.12f);
  const float tailY = std::max(ride + 0.36f, shape.tailHeight - 0.1f);
  carLight(engine, chassis, "Head Light L", {-(halfWidth - 0.3f), headY, front}, LightType::HeadLight);
  carLight(engine, chassis, "Head Light R", {halfWidth - 0.3f, headY, front}, LightType::HeadLight);
  carLight(engine, chassis, "Brake Light L", {-(halfWidth - 0.25f), tailY, -front}, LightType::BrakeLight);
  carLight(engine, chassis, "Brake Light R", {halfWidth - 0.25f, tailY, -front}, LightType::BrakeLight);
  const auto& flame = meshes.flame;
  const auto fire = material(def.name + " Nitrous Flame", Color::white());
  for (const float x : {-0.35f, 0.35f}) {
    drawn(engine, chassis, ObjectDef{.name = "Nitrous Flame", .active = false, .localPosition = {x, ride + 0.1f, -front - 0.02f}},
          flame, fire);
  }

  // Colliders and visible wheels hang from the car, not the chassis, so the wheels stay put when
  // the chassis moves by itself. Both groups use the names in kWheels, so a wheel's name alone
  // does not tell a collider from a model.
  GameObject& colliders = child(engine, car, ObjectDef{.name = "Wheel Colliders"});
  GameObject& models = child(engine, car, ObjectDef{.name = "Wheel Models"});
  const auto& tyre = stockTyre();
  const auto rim = material(def.name + " Rim", {0.78f, 0.79f, 0.8f, 1});
  // One look per caliper variant, worn by all four wheels.
  std::array<std::shared_ptr<Material>, kCaliperVariants> caliperLooks;
  for (int c = 0; c < kCaliperVariants; ++c) {
    // Variant 0 is {1, 0.2, 0}; later ones trade red for blue, and tone stays below 1 because c
    // never reaches kCaliperVariants.
    const float tone = static_cast<float>(c) / kCaliperVariants;
    caliperLooks[static_cast<std::size_t>(c)] = material(def.name + " " + meshes.calipers[static_cast<std::size_t>(c)]->name, {1 - tone, 0.2f, tone, 1});
  }
  std::array<Handle<DV_WheelCollider>, 4> wheels;
  std::vector<Handle<GameObject>> holders;
  holders.reserve(kWheels.size());
  for (std::size_t w = 0; w < kWheels.size(); ++w) {
    const Vector3 at = wheelMount(shape, kWheels[w]);
    GameObject& model = child(engine, models, ObjectDef{.name = kWheels[w].name, .localPosition = at});
    model.addComponent<MeshFilter>(tyre);
    model.addComponent<MeshRenderer>().setSharedMaterial(rim);
    // Calipers sit inside the rim, between its spokes and the hub's dark barrel.
    GameObject& holder = child(engine, model, ObjectDef{.name = "Caliper", .tag = "caliper"});
    holder.addComponent<HubCarrier>();  // steers with the wheel but does not spin with it
    // The order of the children under a holder is the variant index, the same on all four wheels.
    for (std::size_t c = 0; c < meshes.calipers.size(); ++c) {
      drawn(engine, holder, ObjectDef{.name = meshes.calipers[c]->name, .localPosition = {0, 0.08f, -0.1f}}, meshes.calipers[c],
            caliperLooks[c]);
    }
    holders.emplace_back(holder);

    GameObject& mount = child(engine, colliders, ObjectDef{.name = kWheels[w].name, .localPosition = at});
    DV_WheelCollider& wheel = mount.addComponent<DV_WheelCollider>();
    // Must agree with the radius of the stock tyre mesh, which is also built from
    // kStockWheelRadius and not from the body profile's wheelRadius.
    wheel.radius = kStockWheelRadius;
    wheel.wheelModel = model;
    wheels[w] = wheel;
  }

  std::vector<Handle<GameObject>> shadows;
  shadows.reserve(meshes.shadows.size());
  const auto shade = material(def.name + " Shadow", {0, 0, 0, 0.5f});
  // Only the showroom shadow starts shown; the applier shows the race shadow outside the menu. Each lies
  // on the ground under the body.
  for (const auto& mesh : meshes.shadows) {
    // Comparing mesh pointers picks out the last entry, so a new shadow must be added before
    // "Shadow Menu" in kShadowNames. The height of 0.02 keeps the shadow from coinciding with the
    // ground.
    shadows.emplace_back(drawn(engine, car,
                               ObjectDef{.name = mesh->name, .active = mesh == meshes.shadows.back(),
                                         .localPosition = {0, 0.02f, 0}, .localEulerAngles = {90, 0, 0}},
                               mesh, shade));
  }

  // The wheel preview: a still rim in the showroom (child 1), a blurred one in the race (child 2), over
  // the front left wheel at rest.
  const Vector3 frontLeft = wheelMount(shape, kWheels[0]);
  // Centred one radius above the ground, so that the wheel just touches it, and shifted 0.01
  // outwards from the real wheel.
  GameObject& preview = child(engine, chassis, ObjectDef{.name = "Wheel Preview",
                                                         .localPosition = {frontLeft.x - 0.01f, kStockWheelRadius, frontLeft.z}});
  // Takes child slot 0, so that the still rim becomes child 1 and the blurred one child 2.
  // Removing it or changing the order would shift both.
  child(engine, preview, ObjectDef{.name = "Hub"});
  drawn(engine, preview, ObjectDef{.name = "Rim Still"}, tyre, material(def.name + " Rim Still", {0.8f, 0.8f, 0.8f, 1}));
  drawn(engine, preview, ObjectDef{.name = "Rim Blur", .active = false}, rimBlur(), material(def.name + " Rim Blur", {0.6f, 0.6f, 0.6f, 0.5f}));
  preview.addComponent<wheelAc>();

  controller.frontLeftWheelCollider = wheels[0];
  controller.frontRightWheelCollider = wheels[1];
  controller.rearLeftWheelCollider = wheels[2];
  controller.rearRightWheelCollider = wheels[3];
  controller.chassis = chassis;
  controller.maxspeed = def.maxSpeed;
  controller.steeringHelperStrength = def.handling;
  controller.brakeHelperStrength = def.braking;

  // Only the chosen branch runs, so a car gets exactly one applier; the cast gives both branches
  // the common base type.
  ModApplierBase& applier = def.tqApplier ? static_cast<ModApplierBase&>(car.addComponent<TQ_ModApplier>())
                                           : car.addComponent<KB_ModApplier>();
  applier.bodyRenderer = bodyRenderer;
  applier.materialIndex = 0;
  // The ceiling follows the car's own top speed: 200 gives 240, and the bomb car's 160 gives 200.
  applier.maxUpgradeSpeed = def.maxSpeed + kSpeedUpgradeRange;
  applier.maxUpgradeHandling = def.handling + kHelperUpgradeRange;
  applier.maxUpgradeBrake = def.braking + kHelperUpgradeRange;
  applier.carName = def.displayName;
  // These lists keep the order of the loops above: holders follow kWheels, stickers start with
  // "Sticker 1", and golgeler ends with the showroom shadow.
  applier.caliper = holders;
  applier.Sticker = stickerObjects;
  applier.plakaOn = plateFront;
  applier.plakaArka = plateRear;
  applier.golgeler = shadows;
  applier.icMekan = interior;
  applier.m_View = view;

  // Runs last so that a behaviour finds the car complete. A behaviour must not call
  // addCarBehaviours itself, since growing the vector could invalidate this loop.
  for (const CarBehaviour& behaviour : carBehaviours()) behaviour(car);
  return car;
}

GameObject& buildWheelModel(Engine& engine, int index) {
  GameObject& wheel = engine.createAsset(wheelModelName(index));
  wheel.addComponent<MeshFilter>(wheelModelMesh(index));
  // The grey lightens with the index, so that neighbouring wheels differ: 5 gives 0.7 and 12 gives
  // 0.98.
  const float tone = 0.5f + 0.04f * static_cast<float>(index);
  wheel.addComponent<MeshRenderer>().setSharedMaterial(material(wheel.name() + " Rim", {tone, tone, tone, 1}));
  return wheel;
}

GameObject& buildSirenModel(Engine& engine) {
  GameObject& siren = engine.createAsset("Siren");
  // All tuples in the braced list must deduce to the same types, here const char*, float and
  // Color, or the loop does not compile. One colour serves both the lamp's box and its light.
  for (const auto& [name, x, color] : {std::tuple{"Lamp Left", -0.3f, Color{0, 0.2f, 1, 1}},
                                       std::tuple{"Lamp Right", 0.3f, Color::red()}}) {
    GameObject& lamp = part(engine, siren, ObjectDef{.name = name, .localPosition = {x, 0, 0}}, {0.25f, 0.1f, 0.15f},
                            material(std::string("Siren ") + name, color));
    Light& light = lamp.addComponent<Light>();
    light.setColor(color);
    light.setRange(8);
  }
  return siren;
}

// Nothing added here fades the flash or removes the object; it stays as made until other code acts
// on it.
GameObject& buildExplosionModel(Engine& engine) {
  GameObject& explosion = engine.createAsset("Explosion");
  explosion.addComponent<MeshFilter>(boxMesh("Fireball", {4, 4, 4}));
  explosion.addComponent<MeshRenderer>().setSharedMaterial(material("Explosion Fire", {1, 0.5f, 0.1f, 1}));
  Light& flash = explosion.addComponent<Light>();
  flash.setColor({1, 0.6f, 0.2f, 1});
  flash.setIntensity(8);
  flash.setRange(30);
  return explosion;
}

}  // namespace nm
