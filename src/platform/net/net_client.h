#pragma once
// The networking client the game uses. It talks to the room service through a transport (ENet, or the
// in-process loopback in tests) and does all its work inside service(): it polls the transport, applies
// what arrived and reports it to the registered callback targets and views, then streams the views it
// owns when a serialization tick is due. Nothing happens on any other thread, so the game calls service()
// once per frame from its frame loop and every callback reaches components on the main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/connection_settings.h"
#include "platform/net/net_callbacks.h"
#include "platform/net/net_view.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace nm::net {

struct RoomInfo {
  std::string name;
  std::int32_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  PropertyTable customProperties;
  std::int32_t masterPlayer = 0;
};

class NetClient {
public:
  using Clock = std::chrono::steady_clock;

  explicit NetClient(std::unique_ptr<ClientTransport> transport);
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Connection. Connected once onConnectedToService has been reported.
  bool connect(const ConnectionSettings& settings, std::string gameVersion);
  void disconnect();
  bool isConnected() const { return state_ == State::Ready || state_ == State::InRoom; }
  const std::string& gameVersion() const { return gameVersion_; }
  // Why the last connection ended; empty while connected.
  const std::string& disconnectReason() const { return disconnectReason_; }

  void setNickName(std::string nickName);
  const std::string& nickName() const { return nickName_; }
  // When on, the game follows the master client's scene; the client only holds the flag.
  void setAutoSyncScene(bool on) { autoSyncScene_ = on; }
  bool autoSyncScene() const { return autoSyncScene_; }

  // The local player's properties. Outside a room they are kept and taken into the next room.
  void setLocalPlayerCustomProperties(const PropertyTable& changes);
  // Asks the service to change any player's properties; it refuses unless `playerNumber` is the local one.
  bool setPlayerCustomProperties(std::int32_t playerNumber, const PropertyTable& changes);
  const NetPlayer& localPlayer() const { return local_; }

  // Matchmaking. Answers arrive as callbacks.
  bool joinRandomRoom();
  bool createRoom(std::string name, RoomOptions options);
  // Leaving removes every created object of the room on this client, then reports onLeftRoom.
  bool leaveRoom(bool becomeInactive = true);
  // Whether the room last left was left because this client asked; false when the service closed it.
  bool leftOnRequest() const { return leftOnRequest_; }

  bool inRoom() const { return state_ == State::InRoom && !leaving_; }
  bool isMasterClient() const { return inRoom() && room_.masterPlayer == local_.playerNumber; }
  const RoomInfo* room() const { return inRoom() ? &room_ : nullptr; }
  bool setRoomCustomProperties(const PropertyTable& changes);
  // Everyone in the room, the local player included, by player number.
  const std::vector<NetPlayer>& playerList() const { return players_; }
  const NetPlayer* player(std::int32_t playerNumber) const;

  // Creates a catalogue object through the service; onObjectCreated follows on every client of the room,
  // this one included, and later joiners see it too.
  bool createObject(std::string prefab, NetVector3 position, NetQuaternion rotation);

  // Views must be detached (or destroyed) before the client; a view id is attached at most once.
  bool attachView(NetView& view);
  void detachView(NetView& view);
  bool rpc(const NetView& view, std::string_view name, RpcTarget target, std::vector<NetValue> args);

  // Serialization ticks per second for the views this client owns.
  void setSerializationRate(int ticksPerSecond);
  int serializationRate() const { return serializationRate_; }

  void addCallbackTarget(NetCallbacks& target);
  void removeCallbackTarget(NetCallbacks& target);

  // Does all the client's work; see the top of this file. `now` drives the serialization ticks.
  void service(Clock::time_point now = Clock::now());

private:
  enum class State { Idle, Connecting, Greeting, Ready, InRoom };

  void handle(ServerMessage& message);
  void onRoomJoined(RoomJoinedMsg& message);
  void onPlayerLeft(const PlayerLeftMsg& message);
  void onOperationFailed(const OperationFailedMsg& message);
  void onRpcEvent(RpcEventMsg& message);
  void onStreamRecord(std::span<const std::uint8_t> bytes);
  void finishLeaving();
  void connectionLost(std::string reason);
  void serializeOwnedViews();
  NetPlayer* findPlayer(std::int32_t playerNumber);
  void sendMessage(const ClientMessage& message);

  template <class F>
  void notify(F&& call);

  std::unique_ptr<ClientTransport> transport_;
  State state_ = State::Idle;
  bool leaving_ = false;  // a leave was sent; room events are ignored until the service confirms it
  bool leftOnRequest_ = false;
  std::string gameVersion_;
  std::string disconnectReason_;
  std::string refusal_;  // the service's reason, reported with the disconnection that follows it
  std::string nickName_;
  bool autoSyncScene_ = false;

  NetPlayer local_{0, {}, {}, true};
  RoomInfo room_;
  std::vector<NetPlayer> players_;
  std::unordered_map<std::int32_t, CreatedObject> objects_;
  std::unordered_map<std::int32_t, NetView*> views_;

  int serializationRate_ = 10;
  std::optional<Clock::time_point> nextSerialization_;

  std::vector<NetCallbacks*> targets_;
  std::vector<TransportEvent> events_;   // scratch
  std::vector<std::uint8_t> recordBuffer_;  // scratch
};

}  // namespace nm::net
