/*
 * Keeps the room's created objects in a table keyed by view id. The client's creation callback
 * adds an entry with an attached view, bindCar later links a scene's car to it, and the removal
 * callback drops it. Ownership and property queries bypass the table and compare the view's owner
 * number with the client's players.
 */
#include "online/online_system.h"

#include "foundation/network_keys.h"
#include "garage/networked_view.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace nm {

OnlineSystem::OnlineSystem(std::unique_ptr<net::ClientTransport> transport, net::ConnectionSettings settings)
    : settings_(std::move(settings)), client_(std::move(transport)) {
  client_.addCallbackTarget(*this);
}

OnlineSystem::~OnlineSystem() {
  objects_.clear();
  client_.removeCallbackTarget(*this);
}

OnlineSystem* OnlineSystem::of(const Engine& engine) { return engine.system<OnlineSystem>(); }

net::NetView* OnlineSystem::view(std::int32_t viewId) {
  const auto found = objects_.find(viewId);
  return found == objects_.end() ? nullptr : found->second.view.get();
}

void OnlineSystem::bindCar(std::int32_t viewId, GameObject& car) {
  // An id the room does not hold is ignored, so such a car stays unbound.
  if (auto found = objects_.find(viewId); found != objects_.end()) found->second.car = car;
}

void OnlineSystem::seedRoomRace(std::uint32_t seed) {
  raceSeed_ = seed;
  Random::seed(seed);
}

void OnlineSystem::abandonRoom(const std::string& why) {
  logWarning("online: leaving the room: " + why);  // whoever reports the match says it to the player
  if (abandoned_.empty()) abandoned_ = why;
  client_.leaveRoom();
}

bool OnlineSystem::isMine(const NetworkedView* view) const {
  // Outside a room, or without a network identity, a car counts as this phone's own.
  if (!inRoom() || !view || view->viewId == 0) return true;
  return view->ownerPlayer == client_.localPlayer().playerNumber;
}

const net::PropertyTable* OnlineSystem::ownerProperties(const NetworkedView* view) const {
  if (!view || !inRoom()) return nullptr;
  // The result points into the client's player record, so use it at once and do not store it.
  const net::NetPlayer* owner = client_.player(view->ownerPlayer);
  return owner ? &owner->customProperties : nullptr;
}

void OnlineSystem::onObjectCreated(const net::CreatedObject& object) {
  auto view = std::make_unique<net::NetView>(object.viewId, object.ownerPlayer);
  // The owner's kept name call arrives before any race scene has the car; it carries nothing to keep.
  view->setRpcHandler(std::string(netkeys::kSetName), [](const std::vector<net::NetValue>&, const net::RpcInfo&) {});
  client_.attachView(*view);
  // A repeated view id replaces the whole entry, which empties its car handle until bindCar runs
  // again.
  objects_.insert_or_assign(object.viewId, RoomObject{object, std::move(view), {}});
}

void OnlineSystem::onObjectRemoved(std::int32_t viewId) {
  const auto found = objects_.find(viewId);
  if (found == objects_.end()) return;
  // The other player's copy goes with its owner; the local car stays under the player.
  if (!found->second.object.ownedHere) {
    // An entry no scene has bound has no car to destroy.
    if (GameObject* car = found->second.car.get()) car->engine().destroy(*car);
  }
  objects_.erase(found);
}

}  // namespace nm
