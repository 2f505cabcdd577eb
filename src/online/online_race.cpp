/*
 * Ties the local race to the other phone in the room. update() announces the player's car once
 * both room and car exist, and the creation callback then either binds that car to its network
 * view or builds a passive copy of the opponent's. The same loop publishes the local game-over as
 * a player property. A fault in the other player's properties, or a car that the catalogue lacks,
 * abandons the room.
 */
#include "online/online_race.h"

#include "foundation/network_keys.h"
#include "garage/networked_view.h"
#include "online/online_system.h"
#include "online/room_checks.h"
#include "online/zefro_car_script_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/player_cars.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

const GameObject* catalogueCar(std::string_view carName) {
  // The name must match exactly and the first match wins; entries without a car are skipped.
  for (const Cars& entry : KB_PlayerCars::instance().cars) {
    if (const GameObject* car = entry.playerCar.get(); car && car->name() == carName) return car;
  }
  return nullptr;
}

}  // namespace

bool OnlineRace::saysRaceOver(const net::NetPlayer& player) {
  const auto found = player.customProperties.find(kRaceOver);
  // A missing entry, or one that yields no bool, counts as not over.
  const bool* over = found == player.customProperties.end() ? nullptr : found->second.get<bool>();
  return over && *over;
}

void OnlineRace::moveToJoinerLane(GameObject& car) {
  Transform& at = car.transform();
  // The offset is turned by the car's rotation, so the car shifts along its own x axis, whichever
  // way the road faces.
  at.setPosition(at.position() + at.rotation() * Vector3{kJoinerLaneOffset, 0, 0});
}

void OnlineRace::onEnable() {
  OnlineSystem* online = OnlineSystem::of(engine());
  if (!online) return;
  online->client().addCallbackTarget(*this);
  // Remembered so that onDisable() removes the target only after it was really added here.
  listening_ = true;
  // A player's properties follow it into its next room: the last race's word must not end this one.
  if (!toldOver_) online->client().setLocalPlayerCustomProperties({{std::string(kRaceOver), net::NetValue()}});
  // The other phone may have created its car while this one was still in the menu.
  for (const auto& [viewId, entry] : online->objects()) {
    if (!entry.object.ownedHere && !entry.car) spawnOpponentCar(entry.object);
  }
}

void OnlineRace::onDisable() {
  if (!listening_) return;
  listening_ = false;
  if (OnlineSystem* online = OnlineSystem::of(engine())) online->client().removeCallbackTarget(*this);
}

// The race controller spawns the car as it starts, before this.
void OnlineRace::start() {
  const OnlineSystem* online = OnlineSystem::of(engine());
  KB_GamePlayHandler* race = raceController.get();
  GameObject* car = race ? race->player.get() : nullptr;
  // Only the player who is not the master client shifts. This has to come before the first
  // update(), because createLocalCar() announces the position the car has by then.
  if (online && online->client().inRoom() && !online->client().isMasterClient() && car) moveToJoinerLane(*car);
}

void OnlineRace::update() {
  // Tried each frame until the room and the car are both there.
  if (!requested_) createLocalCar();
  if (!toldOver_) tellIfOver();
}

void OnlineRace::tellIfOver() {
  OnlineSystem* online = OnlineSystem::of(engine());
  KB_GamePlayHandler* race = raceController.get();
  GameObject* car = race ? race->player.get() : nullptr;
  const KB_PlayerHandler* handler = car ? car->getComponent<KB_PlayerHandler>() : nullptr;
  if (!online || !online->client().inRoom() || !handler || !handler->gameOver) return;
  // Set before sending, so the word goes out once; it also stops a later onEnable() from clearing
  // the property again.
  toldOver_ = true;
  online->client().setLocalPlayerCustomProperties({{std::string(kRaceOver), true}});
}

void OnlineRace::createLocalCar() {
  OnlineSystem* online = OnlineSystem::of(engine());
  KB_GamePlayHandler* race = raceController.get();
  GameObject* car = race ? race->player.get() : nullptr;
  // Leaves requested_ unset, so the next update() tries again.
  if (!online || !online->client().inRoom() || !car) return;
  // From here on there is no second attempt: a failed createObject() is logged once and not
  // repeated each frame.
  requested_ = true;
  // Cuts the copy's suffix so that the name matches the catalogue: "Abc(Clone)" gives "Abc".
  // Without a suffix rfind() returns npos and substr() keeps the whole name.
  const std::string model = car->name().substr(0, car->name().rfind("(Clone)"));
  const Vector3 p = car->transform().position();
  const Quaternion q = car->transform().rotation();
  if (!online->client().createObject(model, {p.x, p.y, p.z}, {q.x, q.y, q.z, q.w})) {
    logError("online race: the local car could not be announced to the other phone");
  }
}

void OnlineRace::onObjectCreated(const net::CreatedObject& object) {
  if (object.ownedHere) {
    bindLocalCar(object);
  } else {
    spawnOpponentCar(object);
  }
}

void OnlineRace::onPlayerPropertiesChanged(const net::NetPlayer& player, const net::PropertyTable&) {
  if (player.isLocal) return;
  // The other player's properties are checked at each change, not just when its car is spawned; an
  // empty fault means nothing is wrong.
  const std::string fault = carFault(player.customProperties);
  if (OnlineSystem* online = OnlineSystem::of(engine()); online && !fault.empty()) online->abandonRoom(fault);
}

void OnlineRace::bindLocalCar(const net::CreatedObject& object) {
  KB_GamePlayHandler* race = raceController.get();
  GameObject* car = race ? race->player.get() : nullptr;
  OnlineSystem* online = OnlineSystem::of(engine());
  if (!car || !online) return;
  // A view already on the car is reused, so the car does not end up with two identities.
  auto* identity = car->getComponent<NetworkedView>();
  if (!identity) identity = &car->addComponent<NetworkedView>();
  identity->viewId = object.viewId;
  identity->ownerPlayer = object.ownerPlayer;
  online->bindCar(object.viewId, *car);
  auto& sync = car->addComponent<ZefroCarScriptManager>();
  sync.m_View = identity;
  sync.rBody = car->getComponent<Rigidbody>();
}

void OnlineRace::spawnOpponentCar(const net::CreatedObject& object) {
  OnlineSystem* online = OnlineSystem::of(engine());
  if (!online) return;
  // The model the other player chose, as its properties name it; the created object's name otherwise.
  const GameObject* original = nullptr;
  // The properties are checked before they are used to choose a model. If the owner is not known,
  // the created object's own name decides.
  if (const net::NetPlayer* owner = online->client().player(object.ownerPlayer)) {
    if (const std::string fault = carFault(owner->customProperties); !fault.empty()) {
      online->abandonRoom(fault);
      return;
    }
    const auto chosen = owner->customProperties.find(netkeys::kSelectedCar);
    // A chosen name that the catalogue lacks leaves original null, which leads to the fallback
    // below.
    if (chosen != owner->customProperties.end()) original = catalogueCar(chosen->second.toText());
  }
  // The name sent by createLocalCar() on the other phone, already without its copy suffix.
  if (!original) original = catalogueCar(object.prefab);
  if (!original) {
    online->abandonRoom("the other player's car is not in the catalogue");
    return;
  }
  const Vector3 at{object.position.x, object.position.y, object.position.z};
  const Quaternion turn{object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w};
  GameObject* made = nullptr;
  {
    // Identified before it wakes, so every component of the copy knows whose car it is.
    Engine::SceneBuild build(engine());
    // The rotation comes from the other phone as four plain numbers, so it is brought to unit
    // length before use.
    GameObject& car = engine().instantiate(*original, at, turn.normalized());
    made = &car;
    auto* identity = car.getComponent<NetworkedView>();
    if (!identity) identity = &car.addComponent<NetworkedView>();
    identity->viewId = object.viewId;
    identity->ownerPlayer = object.ownerPlayer;
    // It must not announce itself as the player's car, nor touch the local car before it is stripped.
    if (auto* handler = car.getComponent<KB_PlayerHandler>()) handler->setEnabled(false);
    for (Collider* collider : car.getComponentsInChildren<Collider>(true)) collider->setEnabled(false);
    // Nor take part in the simulation: the local race runs as it would without it, so it drives again.
    if (auto* body = car.getComponent<Rigidbody>()) body->setEnabled(false);
    auto& sync = car.addComponent<ZefroCarScriptManager>();
    sync.m_View = identity;
    sync.rBody = car.getComponent<Rigidbody>();
  }
  // made carries the car out of the build scope, so the binding happens after its identity is set
  // and its parts are switched off.
  online->bindCar(object.viewId, *made);
}

}  // namespace nm
