/*
 * Keeps a car's modifications in fields and carries them over to its model and vehicle controller.
 * loadLocal comes first: it finds the controller, notes the stock figures and reads the stored
 * choices, and applyLocalLook then turns these into performance, paint, siren, wheels, calipers,
 * sticker and plates. The stored values are keyed by the car object's name, so renaming the object
 * cuts it off from them. Separately, update raises the upgrade ceilings and fixedUpdate places the
 * shadow that suits the scene.
 */
#include "garage/mod_applier_base.h"

#include <algorithm>
#include <array>

#include "foundation/prefs_keys.h"
#include "foundation/stored_value_codec.h"
#include "garage/applier_bindable.h"
#include "garage/kb_mod_applier.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/prefs.h"
#include "platform/ui/text_mesh.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"

namespace nm {

namespace {

constexpr float kGroundRayLength = 10;
constexpr float kMenuShadowHeight = 0.03f;  // just above the showroom turntable
constexpr float kRaceShadowHeight = 0.05f;
// Local x of a siren lamp; its sign comes from the side on which the model has the lamp.
constexpr float kSirenLightOffset = 0.25f;

// The paint colours in the order of the colour enumeration; row n shows livery texture n.
constexpr std::array<Color, 11> kLiveryColors = {{
    {1, 1, 1, 1},
    {0.22f, 0.22f, 0.22f, 1},
    {0, 0, 0, 1},
    {1, 0.75f, 0, 1},
    {1, 0.35f, 0, 1},
    {1, 0, 0, 1},
    {0.4f, 0, 0.4f, 1},
    {0, 0.65f, 0, 1},
    {0, 0.65f, 0.95f, 1},
    {0, 0.17f, 0.3f, 1},
    {1, 0, 0.5f, 1},
}};

// Compares the squared distance, so the colours may lie less than 0.00001 apart, alpha included. A
// single channel off by 0.001 gives 0.000001 and no match, so a livery colour has to be stored
// with practically the exact values of its row.
bool sameColor(Color a, Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Moves in equal steps from the stock figure to the ceiling. With five levels, a stock of 200, a
// ceiling of 250 and level 2, t is 0.4 and the result 220. The clamp keeps a level outside the
// range from going past either end.
float upgraded(float stock, float atMax, int level) {
  const float t = clamp01(static_cast<float>(level) / ModApplierBase::kMaxLevel);
  return stock + t * (atMax - stock);
}

// A value above kMaxLevel is dropped rather than clamped: the level stays what it was.
void setLevel(int& level, int value) {
  if (value <= ModApplierBase::kMaxLevel) level = value;
}

void setPlateText(const Handle<GameObject>& plate, const std::string& text) {
  if (!plate) return;
  if (TextMesh* mesh = plate->getComponentInChildren<TextMesh>(true)) mesh->setText(text);
}

}  // namespace

void ModApplierBase::speedLevel(int level) { setLevel(_speedLevel, level); }
void ModApplierBase::handlingLevel(int level) { setLevel(_handlingLevel, level); }
void ModApplierBase::brakeLevel(int level) { setLevel(_brakeLevel, level); }

std::string ModApplierBase::carKey(std::string_view suffix) const { return keys::carKey(gameObject().name(), suffix); }

bool ModApplierBase::inMenuScene() const { return engine().sceneName() == kMenuSceneName; }

// Null both for an index past the list and for an empty entry, so callers need only one test.
GameObject* ModApplierBase::shadow(std::size_t index) const {
  return index < golgeler.size() ? golgeler[index].get() : nullptr;
}

void ModApplierBase::loadLocal(bool withPlates) {
  // fixedUpdate puts the race shadow back to this x and z, so the position is noted before
  // anything moves it.
  if (GameObject* race = shadow(0)) ilkpos = race->transform().localPosition();
  carController = gameObject().getComponent<DV_CarController>();
  if (carController) {
    // applyUpgrades overwrites these same controller fields, so the stock figures have to be read
    // before it runs. Read afterwards, upgraded figures would pass for stock and be raised a
    // second time.
    defMaxSpeed = carController->maxspeed;
    defHandling = carController->steeringHelperStrength;
    defMaxBrake = carController->brakeHelperStrength;
  } else {
    logError(gameObject().name() + ": the modification applier finds no vehicle controller on the car");
  }
  const std::string name = gameObject().name();
  wheelIndex = Prefs::getInt(keys::selectedWheelKey(name), 0);
  const auto& wheels = WheelCatalogue::instance().wheels;
  if (wheelIndex >= 0 && wheelIndex < static_cast<int>(wheels.size())) {
    selectedWheel = wheels[static_cast<std::size_t>(wheelIndex)].wheel;
  } else {
    logError(name + ": stored wheel " + std::to_string(wheelIndex) + " is not in the wheel catalogue");
    // With no wheel selected, fitWheels returns early: the car keeps the wheels it has and the
    // unusable index is not stored again.
    selectedWheel.reset();
  }
  // The key is tested first so that, with nothing stored, the index keeps the value already in the
  // field. The sticker below works the same way.
  if (Prefs::hasKey(keys::selectedCaliperKey(name))) caliperIndex = Prefs::getInt(keys::selectedCaliperKey(name));
  if (Prefs::hasKey(keys::selectedStickerKey(name))) stickerIndex = Prefs::getInt(keys::selectedStickerKey(name));
  if (withPlates) setPlates();
  speedLevel(Prefs::getInt(keys::speedLevelKey(name), 0));
  handlingLevel(Prefs::getInt(keys::handlingLevelKey(name), 0));
  brakeLevel(Prefs::getInt(keys::brakeLevelKey(name), 0));
  bodyColor = StoredValueCodec::GetColor(keys::bodyColorKey(name), GameSettings::instance()._defaultBodyColor);
  isSirenPurchased = StoredValueCodec::GetBool(keys::sirenKey(name));
  isSirenAttached = StoredValueCodec::GetBool(keys::sirenAttachedKey(name));
  isNOSPurchased = StoredValueCodec::GetBool(keys::nosKey(name));
  isTurboPurchased = StoredValueCodec::GetBool(keys::turboKey(name));
  if (carController) carController->LoadStats();
}

void ModApplierBase::applyLocalLook() {
  applyUpgrades();
  paint(false);
  // CreateSiren fills attachedFrontSiren, so testing it keeps a repeated call from building a
  // second pair of bars.
  if (isSirenPurchased && !attachedFrontSiren) CreateSiren();
  if (carController) {
    carController->useNOS = isNOSPurchased;
    carController->useTurbo = isTurboPurchased;
  }
  fitWheels();
  applyCalipers();
  // Stored only when the index could be shown, so a sticker this car lacks does not replace the
  // saved choice.
  if (applySticker()) Prefs::setInt(keys::selectedStickerKey(gameObject().name()), stickerIndex);
  // Plates follow the stored text, so that a plate entered in the garage shows at once.
  setPlates();
}

// Starts from the stock figures rather than the controller's current ones, so repeated calls do
// not add up.
void ModApplierBase::applyUpgrades() {
  if (!carController) return;
  carController->maxspeed = upgraded(defMaxSpeed, maxUpgradeSpeed, _speedLevel);
  carController->steeringHelperStrength = upgraded(defHandling, maxUpgradeHandling, _handlingLevel);
  carController->brakeHelperStrength = upgraded(defMaxBrake, maxUpgradeBrake, _brakeLevel);
}

// The livery car is recoloured by swapping its texture: a bodyColor of {1, 0, 0, 1} matches row 5
// and shows custonTexture[5], and a colour in no row leaves the texture as it is. Other cars have
// the single material slot materialIndex tinted, either in the body's own materials or in the
// shared ones, as ownMaterial says.
void ModApplierBase::paint(bool ownMaterial) {
  MeshRenderer* body = bodyRenderer.get();
  if (!body) return;
  if (gameObject().name() == kLiveryCarName) {
    for (std::size_t entry = 0; entry < kLiveryColors.size(); ++entry) {
      if (!sameColor(bodyColor, kLiveryColors[entry])) continue;
      if (entry >= custonTexture.size()) {
        logError(gameObject().name() + ": no livery texture " + std::to_string(entry));
        return;
      }
      if (const auto& material = body->material()) material->setMainTexture(custonTexture[entry]);
      return;
    }
    return;
  }
  const auto& slots = ownMaterial ? body->materials() : body->sharedMaterials();
  // An index out of range and an empty slot are treated alike: the error is logged and the paint
  // stays.
  if (materialIndex < 0 || materialIndex >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(materialIndex)]) {
    logError(gameObject().name() + ": the body has no material " + std::to_string(materialIndex) + " to paint");
    return;
  }
  slots[static_cast<std::size_t>(materialIndex)]->setColor(bodyColor);
}

void ModApplierBase::fitWheels() {
  GameObject* wheel = selectedWheel.get();
  if (!wheel || !carController) return;
  carController->ChangeWheels(*wheel);
  // The colliders take their radius from the wheel model's bounds, so that the physics matches a
  // larger or smaller wheel.
  const float radius = MaxBoundsExtent(*wheel);
  for (DV_WheelCollider* collider : carController->allWheelColliders()) {
    if (collider) collider->radius = radius;
  }
  // Reached only after a wheel has been fitted, so what is stored is a wheel the car really wears.
  Prefs::setInt(keys::selectedWheelKey(gameObject().name()), wheelIndex);
}

// Works on all holders or none: if one is missing, it returns before any caliper is switched or
// the index stored.
void ModApplierBase::applyCalipers() {
  if (caliper.size() < kCaliperHolders) return;
  for (std::size_t i = 0; i < kCaliperHolders; ++i) {
    if (!caliper[i]) return;
  }
  // Calipers are visible only in the menu scene. Elsewhere the chosen variant is switched off like
  // the rest.
  const bool show = inMenuScene();
  // Every car copy shows its calipers as it wakes: the renderers are switched in place, with no list made.
  const auto showVariant = [](const GameObject& variant, bool shown) {
    for (const auto& component : variant.components()) {
      if (auto* r = dynamic_cast<Renderer*>(component.get())) r->setEnabled(shown);
    }
  };
  for (std::size_t i = 0; i < kCaliperHolders; ++i) {
    Transform& holder = caliper[i]->transform();
    // All variants go off before the chosen one comes on, so two never show together. A holder
    // without the chosen variant is left bare, and the loop goes on with the next.
    for (Transform* variant : holder.children()) showVariant(variant->gameObject(), false);
    if (caliperIndex < 0 || caliperIndex >= holder.childCount()) {
      logError(gameObject().name() + ": caliper holder " + std::to_string(i) + " has no variant " +
               std::to_string(caliperIndex));
      continue;
    }
    showVariant(holder.child(caliperIndex).gameObject(), show);
  }
  Prefs::setInt(keys::selectedCaliperKey(gameObject().name()), caliperIndex);
}

// Index 0 means no sticker and index n means Sticker[n - 1], so 3 shows slot 2. For an index
// without a sticker it returns false before hiding anything, which leaves the present sticker in
// view.
bool ModApplierBase::applySticker() {
  const auto hideAll = [this] {
    for (std::size_t i = 0; i < std::min<std::size_t>(Sticker.size(), kStickers); ++i) {
      if (Sticker[i]) Sticker[i]->setActive(false);
    }
  };
  if (stickerIndex == 0) {
    hideAll();
    return true;
  }
  const int slot = stickerIndex - 1;
  if (slot < 0 || slot >= kStickers || slot >= static_cast<int>(Sticker.size()) || !Sticker[static_cast<std::size_t>(slot)]) {
    return false;
  }
  hideAll();
  Sticker[static_cast<std::size_t>(slot)]->setActive(true);
  return true;
}

void ModApplierBase::setPlates() {
  const std::string text = Prefs::getString(keys::plateKey(gameObject().name()));
  setPlateText(plakaOn, text);
  setPlateText(plakaArka, text);
}

void ModApplierBase::saveLevels() {
  const std::string name = gameObject().name();
  Prefs::setInt(keys::speedLevelKey(name), _speedLevel);
  Prefs::setInt(keys::handlingLevelKey(name), _handlingLevel);
  Prefs::setInt(keys::brakeLevelKey(name), _brakeLevel);
}

// The siren's on or off state is not written here; ToggleSiren stores it when it changes.
void ModApplierBase::saveFlags() {
  const std::string name = gameObject().name();
  StoredValueCodec::SetBool(keys::sirenKey(name), isSirenPurchased);
  StoredValueCodec::SetBool(keys::nosKey(name), isNOSPurchased);
  StoredValueCodec::SetBool(keys::turboKey(name), isTurboPurchased);
}

void ModApplierBase::saveBodyColor() { StoredValueCodec::SetColor(keys::bodyColorKey(gameObject().name()), bodyColor); }

// Points the scene's bindable items at this car, replacing the applier they held. Without a
// KB_ModApplier on the object there is nothing to bind.
void ModApplierBase::bindUpgradeItems() {
  KB_ModApplier* applier = gameObject().getComponent<KB_ModApplier>();
  if (!applier) return;
  for (ApplierBindable* item : engine().findObjectsOfType<ApplierBindable>()) item->bindApplier(*applier);
}

// Sets the car at the height where its wheels rest on the ground. With the car at y 1.0, the wheel
// at 0.75, the ground at 0, a radius of 0.35 and a suspension distance of 0.2, the new height is 0
// + 0.25 + 0.35 + 0.1 = 0.7. If the ray finds no ground within its length, the height stays.
void ModApplierBase::CheckGroundGap() {
  DV_WheelCollider* wheel = gameObject().getComponentInChildren<DV_WheelCollider>(true);
  if (wheel) {
    Transform& car = transform();
    const Vector3 wheelPosition = wheel->transform().position();
    const float gap = std::abs(car.position().y - wheelPosition.y);
    RaycastHit hit;
    // The car's own colliders are on the player layer; the ground is not.
    const int ground = LayerMask::kDefaultRaycastLayers & ~LayerMask::maskOf(gameObject().layer());
    if (Physics::raycast(engine(), wheelPosition, Vector3::down(), kGroundRayLength, hit, ground)) {
      const Vector3 p = car.position();
      car.setPosition({p.x, hit.point.y + gap + wheel->radius + 0.5f * wheel->suspensionDistance, p.z});
    }
  }
  // Done whether or not the car was moved.
  if (carController) carController->sleepingRigid = false;
}

void ModApplierBase::CreateSiren() {
  DV_CarController* controller = carController.get();
  if (!controller) return;
  // Two of each are required because place() reads lights[0] and lights[1] directly.
  if (controller->headLights.size() < 2 || controller->brakeLights.size() < 2) {
    logError(
        "Vehicle is missing headlights or brakelights! In order to use sirens, you need to create at least two "
        "headlights and two brakelights for your vehicles.");
    return;
  }
  GameObject* model = GameSettings::instance().attachableSiren.get();
  if (!model) {
    logError(gameObject().name() + ": the game settings have no attachable siren model");
    return;
  }
  Engine& e = engine();
  Transform* chassis = controller->chassis ? &controller->chassis->transform() : &transform();
  // The holders are created only after all the checks have passed, so a call that fails leaves no
  // empty siren objects behind.
  GameObject& front = e.createObject("Front Siren Lights");
  GameObject& rear = e.createObject("Rear Siren Lights");
  attachedFrontSiren = front;
  attachedRearSiren = rear;
  front.transform().setParent(chassis, false);
  rear.transform().setParent(chassis, false);

  const Vector3 at = controller->transform().position();
  const Quaternion facing = transform().rotation();
  GameObject& frontCopy = e.instantiate(*model, at, facing);
  // The rear bar is the same model turned half round, so that it faces backwards.
  GameObject& rearCopy = e.instantiate(*model, at, facing * Quaternion::euler(0, 180, 0));

  const auto place = [&](GameObject& copy, GameObject& holder, const auto& lights, std::string_view which) {
    copy.transform().setParent(&holder.transform(), true);
    const auto filters = copy.getComponentsInChildren<MeshFilter>(true);
    for (std::size_t i = 0; i < 2; ++i) {
      if (i >= filters.size() || !lights[i]) {
        logError(gameObject().name() + ": the " + std::string(which) + " siren bar lacks a lamp or a light");
        continue;
      }
      Transform& lamp = filters[i]->transform();
      // The side has to be read before the lamp moves, because setPosition overwrites it. The
      // light then supplies only height and depth: a lamp that began at x -0.1 ends at -0.25
      // however far out the light sits.
      const float x = lamp.localPosition().x;
      lamp.setPosition(lights[i]->transform().position());
      const Vector3 local = lamp.localPosition();
      lamp.setLocalPosition({x >= 0 ? kSirenLightOffset : -kSirenLightOffset, local.y, local.z});
    }
  };
  place(frontCopy, front, controller->headLights, "front");
  place(rearCopy, rear, controller->brakeLights, "rear");

  // The bars are built even when switched off, so that ToggleSiren only has to activate them.
  if (!isSirenAttached) {
    front.setActive(false);
    rear.setActive(false);
  }
}

// Mounts the selected wheel on the given car and nothing more: unlike fitWheels, it leaves the
// collider radius and the stored index alone.
void ModApplierBase::ChangeWheels(GameObject& car, GameObject*) {
  GameObject* wheel = selectedWheel.get();
  if (!wheel) return;
  if (DV_CarController* controller = car.getComponent<DV_CarController>()) controller->ChangeWheels(*wheel);
}

// Does nothing until the siren is bought and its front bar exists. The new state is stored at
// once, and loadLocal reads it back.
void ModApplierBase::ToggleSiren() {
  if (!isSirenPurchased || !attachedFrontSiren) return;
  isSirenAttached = !isSirenAttached;
  attachedFrontSiren->setActive(isSirenAttached);
  if (attachedRearSiren) attachedRearSiren->setActive(isSirenAttached);
  StoredValueCodec::SetBool(keys::sirenAttachedKey(gameObject().name()), isSirenAttached);
}

// Keeps each ceiling from lying below the controller's present figure. A configured ceiling of 220
// on a car already running 240 becomes 240, so that a later upgrade does not aim lower than that.
void ModApplierBase::update() {
  if (!carController) return;
  maxUpgradeSpeed = std::max(maxUpgradeSpeed, carController->maxspeed);
  maxUpgradeHandling = std::max(maxUpgradeHandling, carController->steeringHelperStrength);
  maxUpgradeBrake = std::max(maxUpgradeBrake, carController->brakeHelperStrength);
}

// Entry 2 of golgeler is the showroom shadow and entry 0 the race shadow. Outside the menu the
// first is hidden and the second follows the car.
void ModApplierBase::fixedUpdate() {
  GameObject* menuShadow = shadow(2);
  if (inMenuScene()) {
    if (!menuShadow) return;
    menuShadow->setActive(true);
    Transform& t = menuShadow->transform();
    const Vector3 p = t.position();
    t.setPosition({p.x, kMenuShadowHeight, p.z});
    // Flat on the turntable and turning with the car on it.
    t.setEulerAngles({90, transform().eulerAngles().y, 0});
    return;
  }
  if (menuShadow) menuShadow->setActive(false);
  GameObject* raceShadow = shadow(0);
  if (!raceShadow) return;
  raceShadow->setActive(true);
  Transform& t = raceShadow->transform();
  // Pins the shadow beneath its original spot on the car. This comes before the world height is
  // set, because on a tilted car a change of local x or z also shifts the world height.
  t.setLocalPosition({ilkpos.x, t.localPosition().y, ilkpos.z});
  const Vector3 p = t.position();
  t.setPosition({p.x, kRaceShadowHeight, p.z});
  // Only the car's heading is taken over, so the shadow lies flat while the car pitches or rolls.
  t.setEulerAngles({90, transform().eulerAngles().y, 0});
}

bool ModApplierBase::callOperation(std::string_view name, const OperationArg&) {
  if (name == "UpdateStats") {
    UpdateStats();
  } else if (name == "CheckGroundGap") {
    CheckGroundGap();
  } else if (name == "CreateSiren") {
    CreateSiren();
  } else if (name == "ToggleSiren") {
    ToggleSiren();
  } else {
    return false;
  }
  return true;
}

}  // namespace nm
