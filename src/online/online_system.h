#pragma once
// Online play's engine system: it owns the networking client, services it at the start of every frame, and
// keeps the room's network-created objects with their attached views for as long as the room keeps them,
// across scene loads, so that a car created while this phone is still in the menu is there when its race
// scene starts. As the engine's online seam it tells the cars whether this phone is in a room, which car
// is whose, and the owner's properties.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "garage/online_seam.h"
#include "platform/core/handle.h"
#include "platform/net/connection_settings.h"
#include "platform/net/net_client.h"

namespace nm {

class GameObject;

class OnlineSystem final : public OnlineSeam, private net::NetCallbacks {
public:
  // A network-created object of the room; its view is attached from its creation until its removal.
  struct RoomObject {
    net::CreatedObject object;
    std::unique_ptr<net::NetView> view;
    Handle<GameObject> car;  // empty until a race scene has a car for it
  };

  OnlineSystem(std::unique_ptr<net::ClientTransport> transport, net::ConnectionSettings settings);
  ~OnlineSystem() override;

  // The engine's online system; null when the engine plays offline.
  static OnlineSystem* of(const Engine& engine);

  net::NetClient& client() { return client_; }
  const net::NetClient& client() const { return client_; }
  // Where the lobby connects.
  const net::ConnectionSettings& settings() const { return settings_; }

  const std::map<std::int32_t, RoomObject>& objects() const { return objects_; }
  // The attached view of a created object; null when the room has no such object.
  net::NetView* view(std::int32_t viewId);
  void bindCar(std::int32_t viewId, GameObject& car);

  // Leaves the room because what it holds cannot be raced; the first `why` of the run is kept for whoever
  // reports the match.
  void abandonRoom(const std::string& why);
  // Empty unless a room was abandoned.
  const std::string& abandoned() const { return abandoned_; }

  // Seeds the engine's generator for the room's race, as the lobby's countdown ends; the seed is kept for
  // whoever keeps the race.
  void seedRoomRace(std::uint32_t seed);
  std::uint32_t roomRaceSeed() const { return raceSeed_; }

  bool inRoom() const override { return client_.inRoom(); }
  // A car without a network identity yet is one this phone made itself.
  bool isMine(const NetworkedView* view) const override;
  const net::PropertyTable* ownerProperties(const NetworkedView* view) const override;

  void frameStarted(Engine&) override { client_.service(); }

private:
  void onObjectCreated(const net::CreatedObject& object) override;
  void onObjectRemoved(std::int32_t viewId) override;

  net::ConnectionSettings settings_;
  net::NetClient client_;
  std::map<std::int32_t, RoomObject> objects_;  // declared after the client: views detach before it goes
  std::string abandoned_;
  std::uint32_t raceSeed_ = 0;
};

}  // namespace nm
