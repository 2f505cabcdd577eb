/*
 * Turns transport events into room state and callbacks, and sends the game's requests back as
 * encoded messages. service() drives it: it polls the transport, passes reliable messages to
 * handle() and stream records to the views, streams the owned views when a tick is due, then
 * flushes. The state runs Idle, Connecting, Greeting, Ready, InRoom, and requests that do not fit
 * the current state return false without being sent. Callbacks may call back into the client, so
 * state is updated before targets are told, and they get copies of players rather than references
 * into the list.
 */
#include "platform/net/net_client.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/net/stream_record.h"

namespace nm::net {
namespace {

// What the service sends is bounded by its own limits; a room snapshot may hold several pictures.
const DecodeLimits kFromServiceLimits{.maxBinaryBytes = 1024 * 1024};

}  // namespace

NetClient::NetClient(std::unique_ptr<ClientTransport> transport) : transport_(std::move(transport)) {}

// Clears the back pointers so that a view destroyed later does not call detachView() on a client
// that is gone.
NetClient::~NetClient() {
  for (auto& [id, view] : views_) view->client_ = nullptr;
}

template <class F>
void NetClient::notify(F&& call) {
  // A target may add or remove targets from inside its callback; only those still registered are called.
  const std::vector<NetCallbacks*> snapshot = targets_;
  // The snapshot keeps the loop valid when addCallbackTarget() makes the vector reallocate. A
  // target added during an event first hears the next one, and a removed target's pointer is
  // compared but not dereferenced, so it may already be destroyed.
  for (NetCallbacks* target : snapshot) {
    if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) call(*target);
  }
}

// Only starts the connection: the version is kept until the Connected event, when service() sends
// it in HelloMsg. On failure the state stays Idle and no callback comes; the caller learns of it
// from the result and disconnectReason().
bool NetClient::connect(const ConnectionSettings& settings, std::string gameVersion) {
  if (state_ != State::Idle) {
    logWarning("network: already connected or connecting");
    return false;
  }
  gameVersion_ = std::move(gameVersion);
  disconnectReason_.clear();
  refusal_.clear();
  if (!transport_->connect(settings)) {
    disconnectReason_ = "cannot reach the service at " + settings.host + ":" + std::to_string(settings.port);
    logError("network: " + disconnectReason_);
    return false;
  }
  state_ = State::Connecting;
  return true;
}

// Leaves the state as it is. The room is torn down and onDisconnected reported when service()
// polls the Disconnected event, which takes its reason from refusal_.
void NetClient::disconnect() {
  if (state_ == State::Idle) return;
  refusal_ = "disconnected by this client";
  transport_->disconnect();
}

// The name lives in three places: the nickname itself, local_ and the local entry of the player
// list. The last exists only while there is a room, hence the null check. A name set before the
// Connected event travels in HelloMsg instead.
void NetClient::setNickName(std::string nickName) {
  nickName_ = std::move(nickName);
  local_.nickName = nickName_;
  if (NetPlayer* self = findPlayer(local_.playerNumber)) self->nickName = nickName_;
  if (isConnected()) sendMessage(SetNickNameMsg{nickName_});
}

// Applied here before the service answers, so the game reads its own change at once. Only the
// changes are sent, not the merged table, so Null values reach the service as removals. Outside a
// room the merged table waits for the next JoinRandomMsg or CreateRoomMsg.
void NetClient::setLocalPlayerCustomProperties(const PropertyTable& changes) {
  mergeProperties(local_.customProperties, changes);
  if (!inRoom()) return;
  if (NetPlayer* self = findPlayer(local_.playerNumber)) self->customProperties = local_.customProperties;
  sendMessage(SetPlayerPropertiesMsg{local_.playerNumber, changes});
}

// True means the request was sent, not accepted. Another player's copy changes only when a
// PlayerPropertiesMsg comes back.
bool NetClient::setPlayerCustomProperties(std::int32_t playerNumber, const PropertyTable& changes) {
  if (!inRoom()) return false;
  if (playerNumber == local_.playerNumber) {
    setLocalPlayerCustomProperties(changes);
  } else {
    sendMessage(SetPlayerPropertiesMsg{playerNumber, changes});
  }
  return true;
}

bool NetClient::joinRandomRoom() {
  if (state_ != State::Ready) return false;
  sendMessage(JoinRandomMsg{local_.customProperties});
  return true;
}

bool NetClient::createRoom(std::string name, RoomOptions options) {
  if (state_ != State::Ready) return false;
  sendMessage(CreateRoomMsg{std::move(name), std::move(options), local_.customProperties});
  return true;
}

// Setting leaving_ makes inRoom() false at once, so further room requests are refused, while
// state_ stays InRoom and the objects and players stay in place until finishLeaving() runs.
bool NetClient::leaveRoom(bool becomeInactive) {
  if (!inRoom()) return false;
  sendMessage(LeaveRoomMsg{becomeInactive});
  leaving_ = true;
  return true;
}

// The pointer leads into players_ and is good only until a player enters or leaves or the room
// changes.
const NetPlayer* NetClient::player(std::int32_t playerNumber) const {
  auto it = std::find_if(players_.begin(), players_.end(), [&](const NetPlayer& p) { return p.playerNumber == playerNumber; });
  return it == players_.end() ? nullptr : &*it;
}

NetPlayer* NetClient::findPlayer(std::int32_t playerNumber) { return const_cast<NetPlayer*>(player(playerNumber)); }

// Nothing is changed locally: room_ keeps its old values until the service sends
// RoomPropertiesMsg.
bool NetClient::setRoomCustomProperties(const PropertyTable& changes) {
  if (!inRoom()) return false;
  sendMessage(SetRoomPropertiesMsg{changes});
  return true;
}

bool NetClient::createObject(std::string prefab, NetVector3 position, NetQuaternion rotation) {
  if (!inRoom()) return false;
  sendMessage(CreateObjectMsg{std::move(prefab), position, rotation});
  return true;
}

// client_ is set only once the id is registered. A view rejected as a duplicate therefore stays
// unattached, and its destructor cannot erase the entry of the view that holds the number. The id
// must not change while attached, since detachView() erases by it.
bool NetClient::attachView(NetView& view) {
  if (view.client_) {
    logError("network: view " + std::to_string(view.viewId()) + " is already attached");
    return false;
  }
  if (!views_.emplace(view.viewId(), &view).second) {
    logError("network: another view already has the number " + std::to_string(view.viewId()));
    return false;
  }
  view.client_ = this;
  return true;
}

void NetClient::detachView(NetView& view) {
  if (view.client_ != this) return;
  views_.erase(view.viewId());
  view.client_ = nullptr;
}

// No handler runs here, not even for a call that includes this client; handlers run from
// onRpcEvent() inside service().
bool NetClient::rpc(const NetView& view, std::string_view name, RpcTarget target, std::vector<NetValue> args) {
  if (!inRoom() || view.client_ != this) return false;
  sendMessage(RpcMsg{view.viewId(), std::string(name), target, std::move(args)});
  return true;
}

// The lower bound keeps the period's division away from zero: 0 becomes 1 tick a second, and 5000
// becomes 1000, a period of 1 ms. The reset makes the next service() call in a room stream
// immediately.
void NetClient::setSerializationRate(int ticksPerSecond) {
  serializationRate_ = std::clamp(ticksPerSecond, 1, 1000);
  nextSerialization_.reset();
}

void NetClient::addCallbackTarget(NetCallbacks& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}

void NetClient::removeCallbackTarget(NetCallbacks& target) { std::erase(targets_, &target); }

void NetClient::service(Clock::time_point now) {
  // The scratch buffer is moved to a local so that a callback calling service() again cannot alter
  // the list being walked. It is handed back after the loop to reuse its capacity.
  std::vector<TransportEvent> events = std::move(events_);
  events.clear();
  transport_->poll(events);
  for (auto& event : events) {
    switch (event.kind) {
      case TransportEvent::Kind::Connected:
        if (state_ == State::Connecting) {
          state_ = State::Greeting;
          sendMessage(HelloMsg{gameVersion_, nickName_});
        }
        break;
      case TransportEvent::Kind::Disconnected:
        // The reason is passed by value, so connectionLost() can clear refusal_ and still report
        // it.
        connectionLost(refusal_.empty() ? "the connection to the service was lost" : refusal_);
        break;
      case TransportEvent::Kind::Received:
        if (event.channel == Channel::Stream) {
          onStreamRecord(event.data);
          break;
        }
        ServerMessage message;
        if (std::string error; !decode(event.data, message, error, kFromServiceLimits)) {
          logError("network: undecodable message from the service: " + error);
          break;
        }
        handle(message);
        break;
    }
  }
  events_ = std::move(events);
  // Tested after the events, so a room joined in this call gets its first tick now, and one being
  // left gets none.
  if (inRoom()) {
    if (!nextSerialization_) nextSerialization_ = now;
    if (now >= *nextSerialization_) {
      // Adding the period to the due time, not to now, keeps the cadence steady. At 10 ticks a
      // second, a tick due at 1000 ms and served at 1030 sets the next to 1100.
      const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / serializationRate_));
      *nextSerialization_ += period;
      // After a long frame the missed ticks are dropped rather than sent in a burst: served at
      // 1250 ms, the 1100 above is already past, so the next tick is at 1350.
      if (*nextSerialization_ < now) *nextSerialization_ = now + period;
      serializeOwnedViews();
    }
  }
  // Comes last so that it follows both the messages sent from callbacks and this tick's stream
  // records.
  transport_->flush();
}

void NetClient::handle(ServerMessage& message) {
  if (std::holds_alternative<WelcomeMsg>(message)) {
    if (state_ != State::Greeting) return;
    state_ = State::Ready;
    notify([](NetCallbacks& t) { t.onConnectedToService(); });
    return;
  }
  if (auto* refused = std::get_if<RefusedMsg>(&message)) {
    refusal_ = refused->reason;
    // Its reason reaches the targets with the disconnection; the log keeps a copy.
    logWarning("network: the service refused this client: " + refused->reason);
    return;
  }
  if (auto* failed = std::get_if<OperationFailedMsg>(&message)) return onOperationFailed(*failed);
  if (auto* joined = std::get_if<RoomJoinedMsg>(&message)) return onRoomJoined(*joined);
  if (std::holds_alternative<LeftRoomMsg>(message)) return finishLeaving();
  // The messages above must be handled before this test. Most arrive outside a room, and
  // LeftRoomMsg arrives while leaving_ already makes inRoom() false; dropping it would keep the
  // client from returning to Ready.
  if (!inRoom()) return;

  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, PlayerEnteredMsg>) {
          // Inserted before the first higher number to keep the list ascending: with players 1, 2
          // and 5, player 3 goes in front of 5.
          NetPlayer entered{m.player.playerNumber, std::move(m.player.nickName), std::move(m.player.customProperties), false};
          auto at = std::find_if(players_.begin(), players_.end(),
                                 [&](const NetPlayer& p) { return p.playerNumber > entered.playerNumber; });
          const NetPlayer copy = *players_.insert(at, std::move(entered));
          notify([&](NetCallbacks& t) { t.onPlayerEnteredRoom(copy); });
        } else if constexpr (std::is_same_v<T, PlayerLeftMsg>) {
          onPlayerLeft(m);
        } else if constexpr (std::is_same_v<T, PlayerPropertiesMsg>) {
          NetPlayer* target = findPlayer(m.playerNumber);
          if (!target) return;
          // The local player's own changes were applied when it made them.
          if (!target->isLocal) mergeProperties(target->customProperties, m.changes);
          const NetPlayer copy = *target;
          notify([&](NetCallbacks& t) { t.onPlayerPropertiesChanged(copy, m.changes); });
        } else if constexpr (std::is_same_v<T, RoomPropertiesMsg>) {
          mergeProperties(room_.customProperties, m.changes);
          notify([&](NetCallbacks& t) { t.onRoomPropertiesChanged(m.changes); });
        } else if constexpr (std::is_same_v<T, RpcEventMsg>) {
          onRpcEvent(m);
        } else if constexpr (std::is_same_v<T, ObjectCreatedMsg>) {
          CreatedObject object{m.viewId, m.ownerPlayer, std::move(m.prefab), m.position, m.rotation,
                               m.ownerPlayer == local_.playerNumber};
          // Recorded before the targets are told, so that a later removal or finishLeaving() can
          // report the object as removed.
          objects_.insert_or_assign(object.viewId, object);
          notify([&](NetCallbacks& t) { t.onObjectCreated(object); });
        } else if constexpr (std::is_same_v<T, ObjectsRemovedMsg>) {
          for (std::int32_t viewId : m.viewIds) {
            // An id that is unknown or already removed erases nothing and is skipped, so each
            // recorded object is reported removed once.
            if (objects_.erase(viewId) == 0) continue;
            notify([&](NetCallbacks& t) { t.onObjectRemoved(viewId); });
          }
        }
      },
      message);
}

// The whole room state is filled in before the first callback, so targets can query the room and
// send room requests from it. The local properties are replaced by the table the service holds for
// this player.
void NetClient::onRoomJoined(RoomJoinedMsg& message) {
  if (state_ != State::Ready) return;
  state_ = State::InRoom;
  leaving_ = false;
  room_ = RoomInfo{std::move(message.name), message.options.maxPlayers, message.options.isOpen,
                   message.options.isVisible, std::move(message.options.customRoomProperties), message.masterPlayer};
  local_.playerNumber = message.localPlayerNumber;
  players_.clear();
  for (auto& info : message.players) {
    const bool isLocal = info.playerNumber == message.localPlayerNumber;
    players_.push_back(NetPlayer{info.playerNumber, std::move(info.nickName), std::move(info.customProperties), isLocal});
    if (isLocal) local_.customProperties = players_.back().customProperties;
  }
  nextSerialization_.reset();
  if (message.created) notify([](NetCallbacks& t) { t.onCreatedRoom(); });
  notify([](NetCallbacks& t) { t.onJoinedRoom(); });
}

// The player and the master are both updated before any callback, so isMasterClient() is already
// right in onPlayerLeftRoom. If master 1 leaves and the message names 2, targets hear that 1 left,
// then that 2 is master.
void NetClient::onPlayerLeft(const PlayerLeftMsg& message) {
  auto it = std::find_if(players_.begin(), players_.end(),
                         [&](const NetPlayer& p) { return p.playerNumber == message.playerNumber; });
  if (it == players_.end()) return;
  const NetPlayer left = std::move(*it);
  players_.erase(it);
  const bool masterChanged = room_.masterPlayer != message.masterPlayer;
  room_.masterPlayer = message.masterPlayer;
  notify([&](NetCallbacks& t) { t.onPlayerLeftRoom(left); });
  // Tested again because a target may have left the room from onPlayerLeftRoom.
  if (!masterChanged || !inRoom()) return;
  if (const NetPlayer* master = player(message.masterPlayer)) {
    const NetPlayer copy = *master;
    notify([&](NetCallbacks& t) { t.onMasterChanged(copy); });
  }
}

void NetClient::onOperationFailed(const OperationFailedMsg& message) {
  if (message.operation == Operation::JoinRandom) {
    notify([&](NetCallbacks& t) { t.onJoinRandomFailed(message.code, message.message); });
    return;
  }
  if (message.operation == Operation::CreateRoom) {
    logWarning("network: room not created: " + message.message);
    notify([&](NetCallbacks& t) { t.onCreateRoomFailed(message.code, message.message); });
    return;
  }
  logWarning("network: the service refused an operation: " + message.message);
  notify([&](NetCallbacks& t) { t.onOperationFailed(message.operation, message.code, message.message); });
}

void NetClient::onRpcEvent(RpcEventMsg& message) {
  auto view = views_.find(message.viewId);
  if (view == views_.end()) {
    logWarning("network: remote call \"" + message.method + "\" for view " + std::to_string(message.viewId) +
               ", which is not here");
    return;
  }
  auto handler = view->second->rpcs_.find(message.method);
  if (handler == view->second->rpcs_.end()) {
    logWarning("network: view " + std::to_string(message.viewId) + " has no remote call \"" + message.method + "\"");
    return;
  }
  // A copy: the handler may destroy its own view.
  const RpcHandler call = handler->second;
  call(message.args, RpcInfo{message.senderPlayer});
}

void NetClient::onStreamRecord(std::span<const std::uint8_t> bytes) {
  if (!inRoom()) return;
  std::int32_t viewId = 0;
  std::vector<NetValue> values;
  if (std::string error; !decodeStreamRecord(bytes, viewId, values, error)) {
    logWarning("network: bad stream record from the service: " + error);
    return;
  }
  auto view = views_.find(viewId);
  // Records for views owned here are ignored, since this client is the one that writes their
  // state.
  if (view == views_.end() || view->second->isOwnedHere() || !view->second->stream_) return;
  const StreamHandler handler = view->second->stream_;
  NetStream stream = NetStream::forReading(std::move(values));
  handler(stream);
}

void NetClient::serializeOwnedViews() {
  // The ids are collected first because a stream handler may attach or detach views, which would
  // upset iteration over the map. Sorting gives a fixed order, and each id is looked up again in
  // case an earlier handler removed its view.
  std::vector<std::int32_t> owned;
  for (const auto& [id, view] : views_) {
    if (view->stream_ && view->isOwnedHere()) owned.push_back(id);
  }
  std::sort(owned.begin(), owned.end());
  for (std::int32_t id : owned) {
    auto view = views_.find(id);
    if (view == views_.end()) continue;
    const StreamHandler handler = view->second->stream_;
    NetStream stream = NetStream::forWriting();
    handler(stream);
    // A handler that writes nothing skips this tick, and no record is sent for its view.
    if (stream.values().empty()) continue;
    recordBuffer_.clear();
    if (!encodeStreamRecord(id, stream.values(), recordBuffer_)) {
      logError("network: view " + std::to_string(id) + " streams a value that cannot travel in a stream");
      continue;
    }
    transport_->send(Channel::Stream, recordBuffer_);
  }
}

// Reached from the service's LeftRoomMsg and from connectionLost(). It tests state_ rather than
// inRoom(), which is already false after leaveRoom(). The ids are saved and all room state reset
// before the callbacks, so room() is null in them. The local custom properties are kept for the
// next room.
void NetClient::finishLeaving() {
  if (state_ != State::InRoom) return;
  std::vector<std::int32_t> removed;
  for (const auto& [id, object] : objects_) removed.push_back(id);
  std::sort(removed.begin(), removed.end());
  objects_.clear();
  players_.clear();
  room_ = RoomInfo{};
  local_.playerNumber = 0;
  state_ = State::Ready;
  leftOnRequest_ = leaving_;
  leaving_ = false;
  for (std::int32_t id : removed) notify([&](NetCallbacks& t) { t.onObjectRemoved(id); });
  notify([](NetCallbacks& t) { t.onLeftRoom(); });
}

// finishLeaving() goes first, so targets hear of removed objects and the left room before the
// disconnection. It ends in Ready, so Idle must be set after it; connect() is then accepted from
// onDisconnected.
void NetClient::connectionLost(std::string reason) {
  if (state_ == State::Idle) return;
  finishLeaving();
  state_ = State::Idle;
  disconnectReason_ = std::move(reason);
  refusal_.clear();
  const std::string why = disconnectReason_;  // a target may reconnect from its callback
  notify([&](NetCallbacks& t) { t.onDisconnected(why); });
}

// Protocol messages all take the reliable channel; stream records bypass this and go out on
// Channel::Stream.
void NetClient::sendMessage(const ClientMessage& message) {
  const auto bytes = encode(message);
  transport_->send(Channel::Reliable, bytes);
}

NetView::~NetView() {
  if (client_) client_->detachView(*this);
}

// Owner 0 means whoever is master now, so such a view changes hands with the master and needs no
// update itself. With local player 2 as master, owners 0 and 2 give true and owner 3 false. While
// leaving, the answer is false.
bool NetView::isOwnedHere() const {
  if (!client_ || !client_->inRoom()) return false;
  return ownerPlayer_ == 0 ? client_->isMasterClient() : ownerPlayer_ == client_->localPlayer().playerNumber;
}

bool NetView::rpc(std::string_view name, RpcTarget target, std::vector<NetValue> args) {
  return client_ && client_->rpc(*this, name, target, std::move(args));
}

}  // namespace nm::net
