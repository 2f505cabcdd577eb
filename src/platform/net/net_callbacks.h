#pragma once
// What the client reports to the components that listen to it. Every call comes from NetClient::service()
// on the thread that calls it, one event at a time, in the order the service sent them.

#include <cstdint>
#include <string_view>

#include "platform/net/net_value.h"
#include "platform/net/protocol.h"

namespace nm::net {

struct NetPlayer {
  std::int32_t playerNumber = 0;  // stable for the player's stay in the room; never reused in it
  std::string nickName;
  PropertyTable customProperties;
  bool isLocal = false;
};

// An object created through the service: a catalogue entry spawned by its owner.
struct CreatedObject {
  std::int32_t viewId = 0;
  std::int32_t ownerPlayer = 0;
  std::string prefab;
  NetVector3 position;
  NetQuaternion rotation;
  bool ownedHere = false;  // created by this client
};

class NetCallbacks {
public:
  virtual ~NetCallbacks() = default;

  virtual void onConnectedToService() {}
  // The connection ended or was refused; `reason` says why (empty when the link just closed).
  virtual void onDisconnected(std::string_view /*reason*/) {}
  virtual void onJoinRandomFailed(std::int32_t /*code*/, std::string_view /*message*/) {}
  virtual void onCreateRoomFailed(std::int32_t /*code*/, std::string_view /*message*/) {}
  // Any other refused operation: properties, remote calls, creations.
  virtual void onOperationFailed(Operation, std::int32_t /*code*/, std::string_view /*message*/) {}
  // Before onJoinedRoom, when this client created the room.
  virtual void onCreatedRoom() {}
  // The room, its properties and every player's properties are in place.
  virtual void onJoinedRoom() {}
  virtual void onPlayerEnteredRoom(const NetPlayer&) {}
  virtual void onPlayerLeftRoom(const NetPlayer&) {}
  virtual void onMasterChanged(const NetPlayer&) {}
  // After the change is applied; `changes` holds only what changed (Null for removed keys).
  virtual void onPlayerPropertiesChanged(const NetPlayer&, const PropertyTable& /*changes*/) {}
  virtual void onRoomPropertiesChanged(const PropertyTable& /*changes*/) {}
  // Spawn the object and attach a NetView with its view id and owner before returning, so the calls
  // that follow reach it.
  virtual void onObjectCreated(const CreatedObject&) {}
  // The object's owner left, or this client left the room.
  virtual void onObjectRemoved(std::int32_t /*viewId*/) {}
  // After every object of the room was removed.
  virtual void onLeftRoom() {}
};

}  // namespace nm::net
