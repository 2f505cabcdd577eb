/*
 * Turns client callbacks into text lines kept in the order they arrive, so that a test can compare
 * a whole run with a list of strings. Every callback that is recorded goes through log, which also
 * acts: when a random join fails and matchInto has stored a room name, it asks the client to
 * create that room.
 */
#pragma once
// A test phone: a NetClient with a callback target that records what it is told as short lines.

#include <memory>
#include <string>
#include <vector>

#include "platform/net/net_client.h"

namespace nm::net::testing {

class Phone final : public NetCallbacks {
public:
  explicit Phone(std::unique_ptr<ClientTransport> transport, std::string nick = {})
      : client(std::move(transport)) {
    client.addCallbackTarget(*this);
    client.setNickName(std::move(nick));
  }
  // Unregisters before the members are destroyed. The client is destroyed last of them, and a
  // callback from it then would write to lists that are already gone.
  ~Phone() override { client.removeCallbackTarget(*this); }

  void onConnectedToService() override { log("connected"); }
  void onDisconnected(std::string_view reason) override { log("disconnected:" + std::string(reason)); }
  void onJoinRandomFailed(std::int32_t code, std::string_view) override {
    log("joinRandomFailed:" + std::to_string(code));
  }
  void onCreateRoomFailed(std::int32_t code, std::string_view) override {
    log("createFailed:" + std::to_string(code));
  }
  void onOperationFailed(Operation op, std::int32_t code, std::string_view) override {
    log("failed:" + std::to_string(static_cast<int>(op)) + ":" + std::to_string(code));
  }
  void onCreatedRoom() override { log("created"); }
  void onJoinedRoom() override { log("joined"); }
  void onPlayerEnteredRoom(const NetPlayer& p) override { log("entered:" + std::to_string(p.playerNumber)); }
  void onPlayerLeftRoom(const NetPlayer& p) override { log("left:" + std::to_string(p.playerNumber)); }
  void onMasterChanged(const NetPlayer& p) override { log("master:" + std::to_string(p.playerNumber)); }
  // Gives one line per key and leaves out the value, so a removed key reads the same as a changed
  // one.
  void onPlayerPropertiesChanged(const NetPlayer& p, const PropertyTable& changes) override {
    for (const auto& [key, value] : changes) log("playerProps:" + std::to_string(p.playerNumber) + ":" + key);
  }
  void onRoomPropertiesChanged(const PropertyTable& changes) override {
    for (const auto& [key, value] : changes) log("roomProps:" + key);
  }
  void onObjectCreated(const CreatedObject& o) override {
    log("object:" + std::to_string(o.viewId) + ":" + o.prefab + (o.ownedHere ? ":mine" : ":theirs"));
    objects.push_back(o);
  }
  void onObjectRemoved(std::int32_t viewId) override { log("removed:" + std::to_string(viewId)); }
  void onLeftRoom() override { log("leftRoom"); }

  // Joins random; creates a two-player room when none is free (the lobby's way to match).
  void matchInto(std::string roomName) {
    // Stored before joining because log looks for it when the join fails. It is never cleared, so
    // a later failed join creates a room under the same name.
    pendingRoomName_ = std::move(roomName);
    client.joinRandomRoom();
  }

  void log(std::string line) {
    if (line.starts_with("joinRandomFailed") && !pendingRoomName_.empty()) {
      // Asked for from inside the callback, yet the "created" line still follows the failure line,
      // since replies are delivered by a later service.
      client.createRoom(pendingRoomName_, RoomOptions{2, true, true, {{"Scene", std::int32_t{4}}}});
    }
    events.push_back(std::move(line));
  }
  // Matches whole lines only, so "left:1" does not match "left:12".
  bool saw(const std::string& line) const {
    for (const auto& e : events) {
      if (e == line) return true;
    }
    return false;
  }

  NetClient client;
  std::vector<std::string> events;
  std::vector<CreatedObject> objects;

private:
  std::string pendingRoomName_;
};

}  // namespace nm::net::testing
