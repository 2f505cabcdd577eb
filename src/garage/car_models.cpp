/*
 * Builds the cars, wheels, siren and explosion out of boxes, lights and components, and registers
 * a builder for each with Resources. registerCarModels turns the player-car catalogue into one
 * CarModelDef per car and stores it inside that car's builder, so building a car reads no JSON.
 * buildCarModel creates the object tree, keeps handles to the parts as it goes, then hands them to
 * the vehicle controller and the applier. Steps from addCarBehaviours sit in one shared list run
 * at the end of each car build, so they must be added before the cars that need them.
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
// Height of the wheel centres above the car's root; with the stock radius of 0.34 a tyre's lower
// edge lies at 0.16.
constexpr float kWheelMountY = 0.5f;
constexpr float kTrack = 0.8f;         // half the distance between the left and right wheels
constexpr float kAxle = 1.35f;         // distance of each axle from the centre
constexpr float kStockWheelRadius = 0.34f;
// Upgrades reach this much above the stock values.
constexpr float kSpeedUpgradeRange = 40;
// Added to both helper strengths, so a stock 0.5 can be upgraded to 1.0.
constexpr float kHelperUpgradeRange = 0.5f;

// A function-local static is constructed on first use, so a step can be added even while other
// globals are still being initialised.
std::vector<CarBehaviour>& carBehaviours() {
  static std::vector<CarBehaviour> behaviours;
  return behaviours;
}

// size is the full edge length while Bounds takes half of it: an edge of 4 is stored as 2 either
// side of the centre.
std::shared_ptr<const Mesh> boxMesh(std::string name, Vector3 size, MeshShape shape = MeshShape::Box) {
  return std::make_shared<const Mesh>(Mesh{std::move(name), Bounds{{0, 0, 0}, size * 0.5f}, shape});
}

// Each call makes a new material, so repainting one object leaves others alone unless they were
// handed the same pointer, as the four tyres are.
std::shared_ptr<Material> material(std::string name, Color color) {
  auto m = std::make_shared<Material>(Shader::find("Standard"), std::move(name));
  m->setColor(color);
  return m;
}

// A drawn box under parent.
GameObject& part(Engine& engine, GameObject& parent, const ObjectDef& def, Vector3 size, std::shared_ptr<Material> look,
                 MeshShape shape = MeshShape::Box) {
  // The definition is copied because the parent is filled in here; a parent set by the caller is
  // overwritten.
  ObjectDef placed = def;
  placed.parent = &parent;
  GameObject& object = engine.create(placed);
  object.addComponent<MeshFilter>(boxMesh(def.name, size, shape));
  object.addComponent<MeshRenderer>().setSharedMaterial(std::move(look));
  return object;
}

GameObject& child(Engine& engine, GameObject& parent, ObjectDef def) {
  def.parent = &parent;
  return engine.create(def);
}

// A type other than HeadLight gets the red brake-lamp setup. The Light and the DV_Light must share
// one object, because DV_Light looks its light up there when it follows the brakes.
DV_Light& carLight(Engine& engine, GameObject& parent, std::string name, Vector3 at, LightType type) {
  GameObject& object = child(engine, parent, ObjectDef{.name = std::move(name), .localPosition = at});
  Light& light = object.addComponent<Light>();
  if (type == LightType::HeadLight) {
    light.setType(Light::Type::Spot);
    light.setRange(60);
  } else {
    light.setColor(Color::red());
    // Dark until DV_Light::fixedUpdate writes the brake input as the intensity.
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

struct Wheel {
  const char* name;
  Vector3 at;
};
// The order is a contract: buildCarModel fills its collider array by this index and assigns 0 to 3
// to front left, front right, rear left and rear right. Negative x is left and positive z is
// front.
constexpr std::array<Wheel, 4> kWheels = {{
    {"FL", {-kTrack, kWheelMountY, kAxle}},
    {"FR", {kTrack, kWheelMountY, kAxle}},
    {"RL", {-kTrack, kWheelMountY, -kAxle}},
    {"RR", {kTrack, kWheelMountY, -kAxle}},
}};

// Zero-padded to two digits, so 3 gives "Wheel 03" and 10 gives "Wheel 10". The same text serves
// as the resource path's last part and as the asset's name.
std::string wheelModelName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Wheel %02d", index);
  return name;
}

// An empty result means there is nothing to register; an unreadable file has been logged by then,
// a file that is merely empty has not.
std::string readCatalogue() {
  const auto file = Resources::textAssetFile(kCatalogue);
  std::ifstream in(file);
  if (file.empty() || !in) {
    logError("car models: " + std::string(kCatalogue) + ".json cannot be read; no car is registered");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The definition is moved into the builder, which only reads it, so the same builder can run
// repeatedly with the same result.
void registerCar(const std::string& path, CarModelDef def) {
  Resources::registerObject(path, [def = std::move(def)](Engine& engine) -> GameObject& {
    return buildCarModel(engine, def);
  });
}

// "cars/<name>" gives <name>; any other path keeps its last part.
std::string assetName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A missing member and one of another type both read as empty, which the caller takes as a reason
// to skip the car.
std::string text(const nlohmann::json& entry, const char* key) {
  const auto found = entry.find(key);
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Integers are accepted as well as fractions; a missing or non-numeric member gives the fallback.
float number(const nlohmann::json& entry, const char* key, float otherwise) {
  const auto found = entry.find(key);
  return found != entry.end() && found->is_number() ? found->get<float>() : otherwise;
}

void registerCatalogueCars() {
  const std::string file = readCatalogue();
  if (file.empty()) return;
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // test below instead of throwing.
  const auto json = nlohmann::json::parse(file, nullptr, false);
  if (!json.is_object()) {
    logError("car models: " + std::string(kCatalogue) + ".json is not a JSON object; no car is registered");
    return;
  }
  // Handled before the "cars" array is looked at, so the bomb-mode car is registered even when
  // that array is absent.
  if (const std::string path = text(json, "bombedVehicleForBombMode"); !path.empty()) {
    registerCar(path, CarModelDef{.name = assetName(path), .displayName = assetName(path), .maxSpeed = 160,
                                  .handling = 0.3f, .braking = 0.3f, .bodySize = {2.3f, 2.2f, 6.0f}});
  }
  const auto cars = json.find("cars");
  if (cars == json.end() || !cars->is_array()) return;
  // Only the driving data is read here: with their models left empty the entries do not look up the car
  // assets that this very function registers.
  nlohmann::json drivingOnly = json;
  // Entries that are not objects stay in the array, so positions in the copy still match those in
  // the original.
  for (auto& entry : drivingOnly["cars"]) {
    if (entry.is_object()) entry["model"] = "";
  }
  // fromJson takes text, so the edited copy is written out again. Its cars are matched to the
  // entries below by position, which relies on it keeping one car per entry in the same order.
  const KB_PlayerCars catalogue = KB_PlayerCars::fromJson(drivingOnly.dump(), kCatalogue);
  for (std::size_t i = 0; i < cars->size(); ++i) {
    const auto& entry = (*cars)[i];
    if (!entry.is_object()) continue;
    const std::string path = text(entry, "model");
    const std::string name = text(entry, "name");
    if (path.empty() || name.empty()) continue;
    // The asset is named after the path and the applier shows the configured name, so the two may
    // differ. The fallbacks of 200, 0.5 and 0.5 equal the defaults in CarModelDef and must be
    // changed together with them.
    registerCar(path, CarModelDef{.name = assetName(path),
                                  .displayName = name,
                                  .maxSpeed = number(entry, "maxSpeed", 200),
                                  .handling = number(entry, "maxHandling", 0.5f),
                                  .braking = number(entry, "maxBraking", 0.5f),
                                  .vehicle = i < catalogue.cars.size() ? catalogue.cars[i].vehicle : VehicleData{}});
  }
}

}  // namespace

// Steps run in the order they were added, and one added twice runs twice on each car.
void addCarBehaviours(CarBehaviour behaviour) { carBehaviours().push_back(std::move(behaviour)); }

void registerCarModels() {
  registerCatalogueCars();
  for (int i = 0; i < kWheelModelCount; ++i) {
    // The index is captured by value because the builder outlives the loop variable.
    Resources::registerObject("wheels/" + wheelModelName(i), [i](Engine& e) -> GameObject& { return buildWheelModel(e, i); });
  }
  Resources::registerObject("effects/Siren", [](Engine& e) -> GameObject& { return buildSirenModel(e); });
  Resources::registerObject("effects/Explosion", [](Engine& e) -> GameObject& { return buildExplosionModel(e); });
}

// The order matters: parts are created first, the controller and the applier are then given
// handles to them, and the added behaviours run last.
GameObject& buildCarModel(Engine& engine, const CarModelDef& def) {
  GameObject& car = engine.createAsset(def.name);
  car.setTag("Player");
  car.setLayer(Layers::kPlayer);
  const Vector3 size = def.bodySize;
  const float bodyBottom = 0.35f;

  car.addComponent<Rigidbody>();
  BoxCollider& hull = car.addComponent<BoxCollider>();
  // The collider and the drawn body share this centre and size. With the default height of 1.3 the
  // centre is at 0.35 + 0.65 = 1.0, so the box spans 0.35 to 1.65 and clears the ground.
  hull.setCenter({0, bodyBottom + size.y * 0.5f, 0});
  hull.setSize(size);
  DV_CarController& controller = car.addComponent<DV_CarController>();
  // Applied before the direct assignments further down, so the definition's maximum speed and
  // helper strengths win over anything set here.
  def.vehicle.applyTo(controller);
  NetworkedView& view = car.addComponent<NetworkedView>();

  GameObject& chassis = child(engine, car, ObjectDef{.name = "Chassis"});
  GameObject& body = part(engine, chassis, ObjectDef{.name = "Body", .localPosition = {0, bodyBottom + size.y * 0.5f, 0}},
                          size, material(def.name + " Paint", Color::white()), MeshShape::CarBody);
  // The dereference relies on part() having added a MeshRenderer.
  MeshRenderer& bodyRenderer = *body.getComponent<MeshRenderer>();
  // Slot 0 is the paint and slot 1 the glass. The applier's materialIndex of 0 refers to this
  // order; swapping the two would point it at the glass.
  bodyRenderer.setSharedMaterials({bodyRenderer.sharedMaterial(), material(def.name + " Glass", {0.1f, 0.1f, 0.12f, 0.6f})});
  // The dashboard seen from the hood camera: a quarter metre below the eye and ending just ahead of it, so
  // that the road fills the view above it.
  GameObject& interior = part(engine, chassis, ObjectDef{.name = "Interior", .localPosition = {0, 0.85f, 0.75f}},
                              {1.6f, 0.3f, 0.6f}, material(def.name + " Interior", {0.15f, 0.15f, 0.15f, 1}));
  // The eye is at height 1.25 and z 0.4. The interior box spans heights 0.70 to 1.00 and z 0.45 to
  // 1.05, which leaves the quarter metre below the eye.
  child(engine, chassis, ObjectDef{.name = "Hood Camera", .localPosition = {0, 1.25f, 0.4f}}).addComponent<DV_HoodCamera>();
  // Hangs from the car's root, not from the chassis as the hood camera does.
  child(engine, car, ObjectDef{.name = "TPS Camera", .localPosition = {0, 2.6f, -6.5f}}).addComponent<DV_TPSCamera>();

  // Half the body's length, 2.2 for the default 4.4. The plates sit 0.01 beyond it, at 2.21 and
  // -2.21, so that the body does not cover them.
  const float front = size.z * 0.5f;
  GameObject& plateFront = child(engine, chassis, ObjectDef{.name = "Plate Front", .localPosition = {0, 0.55f, front + 0.01f}});
  plateFront.addComponent<TextMesh>();
  GameObject& plateRear = child(engine, chassis, ObjectDef{.name = "Plate Rear", .localPosition = {0, 0.6f, -front - 0.01f},
                                                           .localEulerAngles = {0, 180, 0}});
  plateRear.addComponent<TextMesh>();

  GameObject& stickers = child(engine, chassis, ObjectDef{.name = "Stickers"});
  std::vector<Handle<GameObject>> stickerObjects;
  // Names count from 1 but the list from 0: "Sticker 1" is element 0. The stickers all occupy the
  // same spot on the right side and start hidden, so showing two at once would make them overlap.
  for (int i = 1; i <= ModApplierBase::kStickers; ++i) {
    GameObject& sticker = part(engine, stickers,
                               ObjectDef{.name = "Sticker " + std::to_string(i), .active = false,
                                         .localPosition = {size.x * 0.5f + 0.005f, bodyBottom + size.y * 0.4f, 0}},
                               {0.01f, 0.5f, 1.6f}, material(def.name + " Sticker " + std::to_string(i), Color::white()));
    sticker.addComponent<stickerKapat>();
    stickerObjects.emplace_back(sticker);
  }

  // 0.805 for the default body. The lamps' height and z follow the body's size, while their
  // sideways positions are fixed.
  const float lightY = bodyBottom + size.y * 0.35f;
  carLight(engine, chassis, "Head Light L", {-0.65f, lightY, front}, LightType::HeadLight);
  carLight(engine, chassis, "Head Light R", {0.65f, lightY, front}, LightType::HeadLight);
  carLight(engine, chassis, "Brake Light L", {-0.7f, lightY, -front}, LightType::BrakeLight);
  carLight(engine, chassis, "Brake Light R", {0.7f, lightY, -front}, LightType::BrakeLight);

  GameObject& colliders = child(engine, car, ObjectDef{.name = "Wheel Colliders"});
  GameObject& models = child(engine, car, ObjectDef{.name = "Wheel Models"});
  // One mesh and one material serve all four wheels. The thin side, 0.24, lies along x, the axle;
  // the other two are the diameter, 0.68.
  const auto tyre = boxMesh("Stock Wheel", {0.24f, 2 * kStockWheelRadius, 2 * kStockWheelRadius}, MeshShape::Wheel);
  const auto rubber = material(def.name + " Tyre", {0.08f, 0.08f, 0.08f, 1});
  std::array<Handle<DV_WheelCollider>, 4> wheels;
  std::vector<Handle<GameObject>> holders;
  for (std::size_t w = 0; w < kWheels.size(); ++w) {
    GameObject& model = child(engine, models, ObjectDef{.name = kWheels[w].name, .localPosition = kWheels[w].at});
    model.addComponent<MeshFilter>(tyre);
    model.addComponent<MeshRenderer>().setSharedMaterial(rubber);
    GameObject& holder = child(engine, model, ObjectDef{.name = "Caliper", .tag = "caliper"});
    for (int c = 0; c < kCaliperVariants; ++c) {
      // The cast keeps this from being an integer division, which would give 0 for every variant.
      // Variant 0 is the reddest, variant 3 has a shade of 0.5 and variant 5 about 0.83, the
      // bluest.
      const float shade = static_cast<float>(c) / kCaliperVariants;
      part(engine, holder, ObjectDef{.name = "Caliper " + std::to_string(c), .localPosition = {0, 0.1f, 0.12f}},
           {0.08f, 0.16f, 0.1f}, material(def.name + " Caliper " + std::to_string(c), {1 - shade, 0.2f, shade, 1}));
    }
    holders.emplace_back(holder);

    // Colliders and visible wheels live in separate trees at equal local positions; wheelModel is
    // the link from one to the other.
    GameObject& mount = child(engine, colliders, ObjectDef{.name = kWheels[w].name, .localPosition = kWheels[w].at});
    DV_WheelCollider& wheel = mount.addComponent<DV_WheelCollider>();
    wheel.radius = kStockWheelRadius;
    wheel.wheelModel = model;
    wheels[w] = wheel;
  }

  std::vector<Handle<GameObject>> shadows;
  const auto shade = material(def.name + " Shadow", {0, 0, 0, 0.5f});
  // Only the showroom shadow starts shown; the applier shows the race shadow outside the menu.
  for (const char* name : {"Shadow", "Shadow Spare", "Shadow Menu"}) {
    // The string_view makes this a comparison of characters, not of pointers. The box is turned 90
    // degrees about x to lie flat, so its second size is the car's length: 2.2 by 4.7 for the
    // default body.
    shadows.emplace_back(part(engine, car,
                              ObjectDef{.name = name, .active = std::string_view(name) == "Shadow Menu",
                                        .localPosition = {0, 0.05f, 0}, .localEulerAngles = {90, 0, 0}},
                              {size.x + 0.3f, size.z + 0.4f, 0.01f}, shade));
  }

  // The wheel preview: a still rim in the showroom (child 1), a blurred one in the race (child 2).
  GameObject& preview = child(engine, chassis, ObjectDef{.name = "Wheel Preview", .localPosition = {-kTrack - 0.05f, kWheelMountY, kAxle}});
  // Takes child index 0, so that the still and blurred rims land on 1 and 2; creating anything
  // before them would shift those indices.
  child(engine, preview, ObjectDef{.name = "Hub"});
  part(engine, preview, ObjectDef{.name = "Rim Still"}, {0.02f, 0.5f, 0.5f}, material(def.name + " Rim Still", {0.8f, 0.8f, 0.8f, 1}));
  part(engine, preview, ObjectDef{.name = "Rim Blur", .active = false}, {0.02f, 0.55f, 0.55f},
       material(def.name + " Rim Blur", {0.6f, 0.6f, 0.6f, 0.5f}));
  preview.addComponent<wheelAc>();

  // These indices follow the order of kWheels.
  controller.frontLeftWheelCollider = wheels[0];
  controller.frontRightWheelCollider = wheels[1];
  controller.rearLeftWheelCollider = wheels[2];
  controller.rearRightWheelCollider = wheels[3];
  controller.chassis = chassis;
  controller.maxspeed = def.maxSpeed;
  controller.steeringHelperStrength = def.handling;
  controller.brakeHelperStrength = def.braking;

  // The cast gives both branches the common base type that the conditional needs; the second
  // branch then converts by itself.
  ModApplierBase& applier = def.tqApplier ? static_cast<ModApplierBase&>(car.addComponent<TQ_ModApplier>())
                                           : car.addComponent<KB_ModApplier>();
  applier.bodyRenderer = bodyRenderer;
  applier.materialIndex = 0;
  // The ceilings are relative to this car's stock values: 200 becomes 240, and a helper strength
  // of 0.5 becomes 1.0.
  applier.maxUpgradeSpeed = def.maxSpeed + kSpeedUpgradeRange;
  applier.maxUpgradeHandling = def.handling + kHelperUpgradeRange;
  applier.maxUpgradeBrake = def.braking + kHelperUpgradeRange;
  applier.carName = def.displayName;
  applier.caliper = holders;
  applier.Sticker = stickerObjects;
  applier.plakaOn = plateFront;
  applier.plakaArka = plateRear;
  applier.golgeler = shadows;
  applier.icMekan = interior;
  applier.m_View = view;

  // Runs after the references are set, so a step finds a complete car. A step must not add another
  // one from here, since growing the list would invalidate this loop.
  for (const CarBehaviour& behaviour : carBehaviours()) behaviour(car);
  return car;
}

// The index is not checked. Index 0 has the stock radius of 0.34 and index 10 has 0.39.
GameObject& buildWheelModel(Engine& engine, int index) {
  GameObject& wheel = engine.createAsset(wheelModelName(index));
  const float radius = kStockWheelRadius + 0.005f * static_cast<float>(index);
  wheel.addComponent<MeshFilter>(boxMesh(wheel.name(), {0.24f, 2 * radius, 2 * radius}, MeshShape::Wheel));
  // Rims brighten with the index, from 0.5 at 0 to 0.9 at 10; from index 13 on the tone would pass
  // 1.
  const float tone = 0.5f + 0.04f * static_cast<float>(index);
  wheel.addComponent<MeshRenderer>().setSharedMaterial(material(wheel.name() + " Rim", {tone, tone, tone, 1}));
  return wheel;
}

GameObject& buildSirenModel(Engine& engine) {
  GameObject& siren = engine.createAsset("Siren");
  // Both tuples must deduce the same type for the braced list to compile, hence the f on each
  // offset. Each lamp's colour is used for its material and for its light.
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

// Sets only the starting look: a cube 4 units wide, with a light that reaches well beyond it at
// 30.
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
