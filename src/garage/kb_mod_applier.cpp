/*
 * Dresses a car from one of two sources, chosen once in awake(): the stored state for a local car,
 * or the owner's published properties for another player's car. Each later UpdateStats() follows
 * that choice. The local branch applies the look and then saves, while the remote branch copies
 * the received values into the fields that painting, wheels and sticker work from and makes no
 * save call. Enabling the component binds the upgrade items, updates, then checks the ground gap.
 */
#include "garage/kb_mod_applier.h"

#include "foundation/network_keys.h"
#include "foundation/prefs_keys.h"
#include "garage/networked_view.h"
#include "garage/online_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/settings/prefs.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/dv_wheel_collider.h"

namespace nm {

namespace {

// The other player's look, as the lobby publishes it.
constexpr std::string_view kBodyColorProperty = netkeys::kBodyColor;
constexpr std::string_view kSelectedWheelProperty = netkeys::kSelectedWheel;
constexpr std::string_view kSelectedStickerProperty = netkeys::kSelectedSticker;

// Gives null both for a missing key, silently, and for a value of another type, with a warning.
// Callers then leave their field alone, so one bad property does not spoil the others.
template <class T>
const T* property(const net::PropertyTable& table, std::string_view key, const std::string& car) {
  const auto found = table.find(key);
  if (found == table.end()) return nullptr;
  const T* value = found->second.template get<T>();
  if (!value) logWarning(car + ": the owner's property " + std::string(key) + " has an unexpected kind");
  return value;
}

}  // namespace

void KB_ModApplier::awake() {
  const OnlineSeam& online = OnlineSeam::of(engine());
  inRoom_ = online.inRoom();
  otherPlayers_ = inRoom_ && !online.isMine(m_View.get());
  if (!otherPlayers_) {
    loadLocal(inRoom_);
    return;
  }
  readOwnerProperties();
  UpdateStats();
}

void KB_ModApplier::onEnable() {
  bindUpgradeItems();
  UpdateStats();
  CheckGroundGap();
}

void KB_ModApplier::UpdateStats() {
  // Copying the wheels or the siren may wake this component's enable step inside this call (a copy made
  // while the car itself is waking); the running update already applies the same state.
  if (updating_) return;
  // The guard object clears the flag on every way out of the function, an exception included; a
  // flag left set would make later updates return at once.
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};
  if (otherPlayers_) {
    updateOtherPlayersCar();
  } else {
    updateLocalCar();
  }
}

void KB_ModApplier::updateLocalCar() {
  applyLocalLook();
  // The body colour is saved in a room, or when the caller set this flag to 1 before the update.
  // Clearing it at the end makes one confirmation cover one update, so a later preview is not
  // saved by it.
  if (inRoom_ || Prefs::getInt(keys::kUpgradeOnay) == 1) saveBodyColor();
  saveLevels();
  saveFlags();
  Prefs::setInt(keys::kUpgradeOnay, 0);
}

void KB_ModApplier::CheckGroundGap() {
  if (otherPlayers_) return;
  ModApplierBase::CheckGroundGap();
}

void KB_ModApplier::readOwnerProperties() {
  const net::PropertyTable* owner = OnlineSeam::of(engine()).ownerProperties(m_View.get());
  if (!owner) {
    logWarning(gameObject().name() + ": the other player's properties are unknown; the car keeps its stock look");
    return;
  }
  const std::string& car = gameObject().name();
  if (const auto* color = property<net::NetVector3>(*owner, kBodyColorProperty, car)) {
    multiBodyColor = {color->x, color->y, color->z};
  }
  if (const auto* wheel = property<std::int32_t>(*owner, kSelectedWheelProperty, car)) multiSelectedWheel = *wheel;
  if (const auto* sticker = property<std::int32_t>(*owner, kSelectedStickerProperty, car)) {
    multiSelectedSticker = *sticker;
  }
}

void KB_ModApplier::updateOtherPlayersCar() {
  bodyColor = {multiBodyColor.x, multiBodyColor.y, multiBodyColor.z, 1};
  wheelIndex = multiSelectedWheel;
  stickerIndex = multiSelectedSticker;
  const auto& wheels = WheelCatalogue::instance().wheels;
  // With 12 wheels, indexes 0 to 11 pass and 12 is refused. The refusal empties selectedWheel,
  // which makes fitReceivedWheels() return before it touches any copy.
  if (wheelIndex >= 0 && wheelIndex < static_cast<int>(wheels.size())) {
    selectedWheel = wheels[static_cast<std::size_t>(wheelIndex)].wheel;
  } else {
    logError(gameObject().name() + ": received wheel " + std::to_string(wheelIndex) + " is not in the wheel catalogue");
    selectedWheel.reset();
  }
  // Its own material instance: the same model may be the local player's car too.
  paint(true);
  fitReceivedWheels();
  applySticker();
}

void KB_ModApplier::fitReceivedWheels() {
  GameObject* wheel = selectedWheel.get();
  if (!wheel) return;
  // Earlier copies are destroyed before new ones are made, so repeated updates do not pile up
  // wheels. The check skips copies that are already gone.
  for (const auto& fitted : receivedWheels_) {
    if (fitted) engine().destroy(*fitted);
  }
  receivedWheels_.clear();
  for (DV_WheelCollider* collider : gameObject().getComponentsInChildren<DV_WheelCollider>(true)) {
    GameObject* model = collider->wheelModel.get();
    if (!model) continue;
    const Transform& at = collider->transform();
    receivedWheels_.emplace_back(engine().instantiate(*wheel, at.position(), at.rotation(), &model->transform()));
  }
}

}  // namespace nm
