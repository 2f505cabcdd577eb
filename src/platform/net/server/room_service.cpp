/*
 * Keeps the state of every peer and room and answers their messages, with no network code of its
 * own: peers and bytes come in through peerConnected, received and peerDisconnected, and
 * everything goes out through ServerOutput. A reliable message is decoded, checked against the
 * Hello rule and dispatched to a handler, which changes the state and then sends the outcome to
 * the room; a stream record is only checked for ownership and relayed. Peers and rooms refer to
 * each other by id and index, so enterRoom and leaveRoom update both sides together. Time comes
 * from outside: tick must be called regularly, since it alone applies the timeouts and the memory
 * budget.
 */
#include "platform/net/server/room_service.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/net/stream_record.h"

namespace nm::net {
namespace {

// Property limits count encoded bytes, so measuring a table means encoding all of it. The result
// is therefore stored in propertyBytes, where heldBy reads it without encoding again.
std::size_t encodedSize(const PropertyTable& table) { return encodeValue(NetValue(table)).size(); }

// Applies `changes` to a copy of `target`; the copy is kept only if it stays within `maxBytes`, and
// `bytes` then holds its encoded size.
bool mergeWithin(PropertyTable& target, const PropertyTable& changes, std::size_t maxBytes, std::size_t& bytes) {
  PropertyTable merged = target;
  mergeProperties(merged, changes);
  // The limit is on the merged table, not on the change: with a limit of 100 bytes, a change that
  // brings the table to 101 is refused however small it is, and the caller only has to report the
  // failure.
  const std::size_t size = encodedSize(merged);
  if (size > maxBytes) return false;
  target = std::move(merged);
  bytes = size;
  return true;
}

}  // namespace

RoomService::RoomService(ServerLimits limits, ServerOutput& output, std::uint32_t seed)
    : limits_(std::move(limits)), output_(output), random_(seed) {}

// Starts the peer ungreeted and outside any room. Its entry in awaitingHello_ is not removed when
// Hello arrives; tick finds the peer greeted and passes over it.
void RoomService::peerConnected(PeerId peer, std::uint64_t nowMs, PeerAddress address) {
  now_ = std::max(now_, nowMs);
  Peer& added = peers_[peer] = Peer{};
  added.address = address;
  awaitingHello_.emplace_back(nowMs, peer);
}

// Also the first half of drop. An unknown id is ignored, and the room is left before the peer is
// erased, because the members of a room are looked up with peers_.at, which throws for a missing
// peer.
void RoomService::peerDisconnected(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  if (it->second.room != kNoRoom) leaveRoom(id, it->second, false);
  peers_.erase(it);
}

void RoomService::tick(std::uint64_t nowMs) {
  now_ = std::max(now_, nowMs);
  while (!awaitingHello_.empty() && nowMs - awaitingHello_.front().first >= limits_.helloTimeoutMs) {
    const PeerId id = awaitingHello_.front().second;
    awaitingHello_.pop_front();
    auto it = peers_.find(id);
    // At once: such a peer may be holding unfinished messages rather than saying anything.
    if (it != peers_.end() && !it->second.greeted) drop(id, "no Hello in time", true);
  }
  // The budget comes last, so peers already removed by the timeouts no longer count towards it.
  dropIdle();
  closeUnstarted();
  enforceBudget();
}

// Entries are appended with now_, which never goes back, so the front of outsideRooms_ is the
// oldest and dropIdle can stop at the first one that is too young.
void RoomService::markOutside(PeerId id, Peer& peer) {
  peer.outsideSince = now_;
  outsideRooms_.emplace_back(now_, id);
}

void RoomService::dropIdle() {
  while (!outsideRooms_.empty() && now_ - outsideRooms_.front().first >= limits_.idleTimeoutMs) {
    const auto [since, id] = outsideRooms_.front();
    outsideRooms_.pop_front();
    auto it = peers_.find(id);
    // Entries are not withdrawn when a peer enters a room, so stale ones are recognised here. A
    // peer outside since 5000 that joins a room and leaves it at 20000 has two entries; the first
    // no longer matches outsideSince and only the second can drop it.
    if (it == peers_.end() || it->second.room != kNoRoom || it->second.outsideSince != since) continue;
    ++stats_.idleDropped;
    drop(id, "outside a room for " + std::to_string(limits_.idleTimeoutMs / 1000) + " s");
  }
}

// What one peer costs in memory: its unhandled incoming data, its properties and its kept
// messages. A room's own properties are charged to its master client, so they count once per room.
std::size_t RoomService::heldBy(PeerId id, const Peer& peer) const {
  std::size_t held = output_.heldBytes(id) + peer.propertyBytes + peer.keptBytes;
  if (peer.room != kNoRoom && rooms_[peer.room].masterPlayer == peer.number) held += rooms_[peer.room].propertyBytes;
  return held;
}

std::size_t RoomService::heldBytes() const {
  std::size_t total = 0;
  for (const auto& [id, peer] : peers_) total += heldBy(id, peer);
  return total;
}

// Drops the heaviest peers when the total exceeds the budget or one peer exceeds the cap. The list
// is built first because drop erases from peers_, which would break a loop over it.
void RoomService::enforceBudget() {
  std::vector<std::pair<std::size_t, PeerId>>& held = heldScratch_;
  held.clear();
  std::size_t total = 0;
  for (const auto& [id, peer] : peers_) {
    const std::size_t bytes = heldBy(id, peer);
    total += bytes;
    if (bytes > 0) held.emplace_back(bytes, id);
  }
  stats_.peakHeldBytes = std::max(stats_.peakHeldBytes, total);
  const std::size_t cap = maxHeldBytesPerPeer(limits_);
  const std::size_t heaviest = held.empty() ? 0 : std::max_element(held.begin(), held.end())->first;
  if (total <= limits_.memoryBudgetBytes && heaviest <= cap) return;
  // The divisor is not zero: with no peers the total is zero and the function has returned. With a
  // budget of 1000, a cap of 400 and four peers the share is 250. If they hold 500, 300, 240 and
  // 100, the total is 1140; dropping the first leaves 640, and 300 is under the cap, so the loop
  // stops.
  const std::size_t share = std::min(cap, limits_.memoryBudgetBytes / peers_.size());
  std::sort(held.begin(), held.end(), std::greater<>());
  for (const auto& [bytes, id] : held) {
    if (bytes <= share || (total <= limits_.memoryBudgetBytes && bytes <= cap)) break;
    ++stats_.budgetDropped;
    drop(id, "holds " + std::to_string(bytes) + " bytes, over its share of " + std::to_string(share) +
                 " bytes of the memory budget",
         true);
    // The sizes are those measured at the start of this pass. If a dropped master's room passes to
    // another player, that player is charged for the room's properties on the next tick.
    total -= bytes;
  }
}

void RoomService::received(PeerId id, Channel channel, std::span<const std::uint8_t> bytes) {
  auto it = peers_.find(id);
  // Data can still arrive for a peer that drop has already removed; it is ignored.
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  if (channel == Channel::Stream) {
    onStream(id, peer, bytes);
    return;
  }
  ClientMessage message;
  std::string error;
  if (!decode(bytes, message, error, limits_.decode)) {
    ++stats_.malformed;
    // drop erases the peer, so the reference to it is dead afterwards and must not be used. The
    // same holds after every drop in the handlers below.
    drop(id, "malformed message: " + error);
    return;
  }
  onMessage(id, peer, message);
}

void RoomService::onMessage(PeerId id, Peer& peer, ClientMessage& message) {
  // Hello is handled apart because it is the only reliable message accepted from a peer that has
  // not greeted.
  if (auto* hello = std::get_if<HelloMsg>(&message)) {
    onHello(id, peer, *hello);
    return;
  }
  if (!peer.greeted) {
    ++stats_.malformed;
    drop(id, "message before Hello");
    return;
  }
  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, SetNickNameMsg>) {
          // An overlong nickname is ignored without an answer and the old one stays; Operation has
          // no value for this request.
          if (m.nickName.size() <= limits_.maxNameBytes) peer.nickName = std::move(m.nickName);
        } else if constexpr (std::is_same_v<T, JoinRandomMsg>) {
          onJoinRandom(id, peer, m);
        } else if constexpr (std::is_same_v<T, CreateRoomMsg>) {
          onCreateRoom(id, peer, m);
        } else if constexpr (std::is_same_v<T, LeaveRoomMsg>) {
          // Answered even outside a room, so that a client waiting for the answer never hangs.
          if (peer.room != kNoRoom) leaveRoom(id, peer, m.becomeInactive);
          sendTo(id, LeftRoomMsg{});
        } else if constexpr (std::is_same_v<T, SetPlayerPropertiesMsg>) {
          onSetPlayerProperties(peer, id, m);
        } else if constexpr (std::is_same_v<T, SetRoomPropertiesMsg>) {
          onSetRoomProperties(peer, id, m);
        } else if constexpr (std::is_same_v<T, RpcMsg>) {
          onRpc(id, peer, m);
        } else if constexpr (std::is_same_v<T, CreateObjectMsg>) {
          onCreateObject(id, peer, m);
        }
      },
      message);
}

void RoomService::onHello(PeerId id, Peer& peer, const HelloMsg& message) {
  if (peer.greeted) {
    ++stats_.malformed;
    drop(id, "second Hello");
    return;
  }
  std::string reason;
  // The versions must be identical; there is no range of compatible ones.
  if (message.gameVersion != limits_.gameVersion) {
    reason = "version mismatch: this service serves game version \"" + limits_.gameVersion +
             "\", the client has \"" + message.gameVersion + "\"";
  } else if (message.nickName.size() > limits_.maxNameBytes) {
    reason = "nickname longer than " + std::to_string(limits_.maxNameBytes) + " bytes";
  }
  if (!reason.empty()) {
    ++stats_.refused;
    // Sent before the drop, which here uses disconnect rather than reset: ENet then delivers what
    // is queued before it closes the connection, so the client learns the reason.
    sendTo(id, RefusedMsg{reason});
    drop(id, reason);
    return;
  }
  peer.greeted = true;
  peer.nickName = message.nickName;
  // The idle timeout starts here; until now the Hello timeout applied.
  markOutside(id, peer);
  sendTo(id, WelcomeMsg{});
}

void RoomService::onJoinRandom(PeerId id, Peer& peer, JoinRandomMsg& message) {
  if (peer.room != kNoRoom) return fail(id, Operation::JoinRandom, ErrorCode::AlreadyInRoom, "already in a room");
  if (encodedSize(message.playerProperties) > limits_.maxPlayerPropertyBytes) {
    return fail(id, Operation::JoinRandom, ErrorCode::InvalidArgument, "player properties too large");
  }
  const auto pick = pickJoinable();
  if (!pick) return fail(id, Operation::JoinRandom, ErrorCode::NoMatch, "no match found");
  enterRoom(id, peer, *pick, std::move(message.playerProperties), false);
}

// Chooses among the listed rooms younger than offerMs. An older room stays in joinable_ and still
// counts for its address, but is no longer offered.
std::optional<std::uint32_t> RoomService::pickJoinable() {
  candidates_.clear();
  for (std::uint32_t index : joinable_) {
    if (now_ - rooms_[index].createdAt < limits_.offerMs) candidates_.push_back(index);
  }
  // Must precede the draw: with no candidates, size() - 1 would wrap round to a huge index.
  if (candidates_.empty()) return std::nullopt;
  // Uniform, so that hostile rooms cannot hold the front of the list against honest players.
  return candidates_[std::uniform_int_distribution<std::size_t>(0, candidates_.size() - 1)(random_)];
}

void RoomService::onCreateRoom(PeerId id, Peer& peer, CreateRoomMsg& message) {
  auto refuse = [&](ErrorCode code, std::string text) { fail(id, Operation::CreateRoom, code, std::move(text)); };
  if (peer.room != kNoRoom) return refuse(ErrorCode::AlreadyInRoom, "already in a room");
  if (message.name.size() > limits_.maxNameBytes) return refuse(ErrorCode::InvalidArgument, "room name too long");
  if (message.options.maxPlayers < 0) return refuse(ErrorCode::InvalidArgument, "negative maximum of players");
  if (encodedSize(message.options.customRoomProperties) > limits_.maxRoomPropertyBytes ||
      encodedSize(message.playerProperties) > limits_.maxPlayerPropertyBytes) {
    return refuse(ErrorCode::InvalidArgument, "properties too large");
  }
  if (roomsByName_.size() >= limits_.maxRooms) return refuse(ErrorCode::ServerFull, "no room for another room");
  // Only rooms now listed as joinable count. A room that fills up, or was created hidden or
  // closed, does not use up its address's allowance.
  if (const auto waiting = joinableByAddress_.find(peer.address);
      waiting != joinableByAddress_.end() && waiting->second >= limits_.openRoomsPerAddress) {
    return refuse(ErrorCode::NotAllowed, std::to_string(waiting->second) +
                                             " rooms from this address are already waiting for players");
  }
  // An empty name asks for a generated one. The loop passes over names that players have taken: if
  // the counter stands at 4 and "room-5" exists, the room becomes "room-6".
  if (message.name.empty()) {
    do {
      message.name = "room-" + std::to_string(++generatedNames_);
    } while (roomsByName_.contains(message.name));
  } else if (roomsByName_.contains(message.name)) {
    return refuse(ErrorCode::RoomNameTaken, "a room named \"" + message.name + "\" already exists");
  }
  // Zero and anything above the service's maximum both become that maximum: with a maximum of 4, a
  // request for 0 or 9 gives 4, and 2 stays 2.
  if (message.options.maxPlayers == 0 || message.options.maxPlayers > limits_.maxPlayersPerRoom) {
    message.options.maxPlayers = limits_.maxPlayersPerRoom;
  }
  // Measured before the options are moved into the room, which leaves them unusable here.
  const std::size_t roomPropertyBytes = encodedSize(message.options.customRoomProperties);
  const std::uint32_t index = allocateRoom(std::move(message.name), std::move(message.options), peer.address);
  rooms_[index].propertyBytes = roomPropertyBytes;
  enterRoom(id, peer, index, std::move(message.playerProperties), true);
}

void RoomService::onSetPlayerProperties(Peer& peer, PeerId id, const SetPlayerPropertiesMsg& message) {
  const auto op = Operation::SetPlayerProperties;
  if (peer.room == kNoRoom) return fail(id, op, ErrorCode::NotInRoom, "not in a room");
  if (message.playerNumber != peer.number) {
    return fail(id, op, ErrorCode::NotAllowed, "a player sets only its own properties");
  }
  if (!mergeWithin(peer.properties, message.changes, limits_.maxPlayerPropertyBytes, peer.propertyBytes)) {
    return fail(id, op, ErrorCode::InvalidArgument, "player properties too large");
  }
  // Only the changes are sent, not the merged table, and the sender receives them too.
  sendToRoom(rooms_[peer.room], encode(ServerMessage(PlayerPropertiesMsg{peer.number, message.changes})));
}

void RoomService::onSetRoomProperties(Peer& peer, PeerId id, const SetRoomPropertiesMsg& message) {
  const auto op = Operation::SetRoomProperties;
  if (peer.room == kNoRoom) return fail(id, op, ErrorCode::NotInRoom, "not in a room");
  Room& room = rooms_[peer.room];
  // The room's properties are its set-up (the race scene): a joiner must not change what it joined.
  if (peer.number != room.creatorPlayer) {
    return fail(id, op, ErrorCode::NotAllowed, "only the room's creator sets its properties");
  }
  if (!mergeWithin(room.options.customRoomProperties, message.changes, limits_.maxRoomPropertyBytes,
                   room.propertyBytes)) {
    return fail(id, op, ErrorCode::InvalidArgument, "room properties too large");
  }
  sendToRoom(room, encode(ServerMessage(RoomPropertiesMsg{message.changes})));
}

void RoomService::onRpc(PeerId id, Peer& peer, RpcMsg& message) {
  if (peer.room == kNoRoom) return fail(id, Operation::Rpc, ErrorCode::NotInRoom, "not in a room");
  Room& room = rooms_[peer.room];
  // Scene views are not recorded by the service, so a call to any number below kFirstCreatedViewId
  // is passed on unchecked. A created view must still have an owner in this room, which it loses
  // when its creator leaves.
  if (message.viewId >= kFirstCreatedViewId && !ownerOf(room, message.viewId)) {
    return fail(id, Operation::Rpc, ErrorCode::InvalidArgument, "no view " + std::to_string(message.viewId));
  }
  if (message.method.empty() || message.method.size() > limits_.maxNameBytes) {
    return fail(id, Operation::Rpc, ErrorCode::InvalidArgument, "bad remote call name");
  }
  // Encoded once: the same bytes go to the players now and, if kept, to later joiners.
  auto bytes = encode(ServerMessage(RpcEventMsg{peer.number, message.viewId, std::move(message.method),
                                                std::move(message.args)}));
  const bool toSender = message.target == RpcTarget::All || message.target == RpcTarget::AllKept;
  const bool kept = message.target == RpcTarget::AllKept || message.target == RpcTarget::OthersKept;
  // Kept before it is sent, so that a call refused for lack of space reaches nobody.
  if (kept && !keep(room, peer, bytes)) {
    return fail(id, Operation::Rpc, ErrorCode::KeptLimit, "the room keeps no more messages");
  }
  // UINT32_MAX stands for nobody to leave out.
  sendToRoom(room, bytes, toSender ? UINT32_MAX : id);
}

void RoomService::onCreateObject(PeerId id, Peer& peer, CreateObjectMsg& message) {
  if (peer.room == kNoRoom) return fail(id, Operation::Create, ErrorCode::NotInRoom, "not in a room");
  if (message.prefab.empty() || message.prefab.size() > limits_.maxNameBytes) {
    return fail(id, Operation::Create, ErrorCode::InvalidArgument, "bad object name");
  }
  Room& room = rooms_[peer.room];
  const std::int32_t viewId = room.nextViewId;
  auto bytes = encode(ServerMessage(
      ObjectCreatedMsg{peer.number, viewId, std::move(message.prefab), message.position, message.rotation}));
  if (!keep(room, peer, bytes)) {
    return fail(id, Operation::Create, ErrorCode::KeptLimit, "the room keeps no more messages");
  }
  // Advanced only once the creation is kept, so a refused one uses up no number. Numbers only grow
  // and are appended, which keeps viewOwners sorted for the binary search in ownerOf.
  ++room.nextViewId;
  room.viewOwners.emplace_back(viewId, peer.number);
  // The creator is included, since this message is how it learns the view number.
  sendToRoom(room, bytes);
  checkStarted(room);
}

// Returns a pointer into viewOwners, valid only until that list changes, or null. With views 1000
// and 1002, a search for 1001 lands on 1002, so the number found has to be compared.
const std::int32_t* RoomService::ownerOf(const Room& room, std::int32_t viewId) {
  const auto it = std::lower_bound(room.viewOwners.begin(), room.viewOwners.end(), viewId,
                                   [](const auto& view, std::int32_t id) { return view.first < id; });
  return it != room.viewOwners.end() && it->first == viewId ? &it->second : nullptr;
}

// A full room counts as started once each member owns at least one created object. That is what
// saves it from closeUnstarted.
void RoomService::checkStarted(Room& room) {
  if (room.started || static_cast<std::int32_t>(room.members.size()) < room.options.maxPlayers) return;
  for (const auto& entry : room.members) {
    const auto number = entry.first;
    const bool created = std::any_of(room.viewOwners.begin(), room.viewOwners.end(),
                                     [number](const auto& view) { return view.second == number; });
    if (!created) return;
  }
  room.started = true;
}

void RoomService::closeUnstarted() {
  while (!filled_.empty() && now_ - filled_.front().at >= limits_.startTimeoutMs) {
    const Filled entry = filled_.front();
    filled_.pop_front();
    Room& room = rooms_[entry.room];
    // The entry may be out of date: a new serial means the slot now holds another room, and a
    // different filledAt means the room lost a player and filled again. A room filled at 1000 and
    // again at 9000 is judged by the second entry only.
    if (room.serial != entry.serial || room.filledAt != entry.at || room.started ||
        static_cast<std::int32_t>(room.members.size()) < room.options.maxPlayers) {
      continue;
    }
    ++stats_.unstartedClosed;
    logInfo("room service: closing room \"" + room.name + "\": not started " +
            std::to_string(limits_.startTimeoutMs / 1000) + " s after it filled");
    // All leave at once: none is told of the others leaving.
    for (PeerId member : room.memberPeers) {
      putOutside(member, peers_.at(member));
      sendTo(member, LeftRoomMsg{});
    }
    releaseRoom(entry.room);
  }
}

void RoomService::onStream(PeerId id, Peer& peer, std::span<const std::uint8_t> bytes) {
  std::int32_t viewId = 0;
  std::string error;
  if (!peekStreamRecord(bytes, viewId, error)) {
    ++stats_.malformed;
    drop(id, "malformed stream record: " + error);
    return;
  }
  // This covers peers that have not greeted as well, since a room can only be entered after Hello.
  if (peer.room == kNoRoom) return;
  const Room& room = rooms_[peer.room];
  bool owner = false;
  // Scene views follow the master client, so the right to stream them moves when the master
  // leaves; created views stay with their creator.
  if (viewId < kFirstCreatedViewId) {
    owner = room.masterPlayer == peer.number;
  } else if (const std::int32_t* number = ownerOf(room, viewId)) {
    owner = *number == peer.number;
  }
  if (!owner) {
    ++stats_.recordsDropped;
    if (!peer.warnedAboutStream) {
      peer.warnedAboutStream = true;
      logWarning("room service: peer " + std::to_string(id) + " streams view " + std::to_string(viewId) +
                 " that it does not own; its records are dropped");
    }
    return;
  }
  ++stats_.recordsRelayed;
  targets_.clear();
  for (PeerId member : room.memberPeers) {
    if (member != id) targets_.push_back(member);
  }
  // The bytes must be passed on as the very span received: EnetServer recognises its packet by
  // that address and relays it without a copy.
  if (!targets_.empty()) output_.sendToMany(targets_, Channel::Stream, bytes);
}

// The peer must be outside any room, and the caller has already checked the size of its properties
// and that the room has a place.
void RoomService::enterRoom(PeerId id, Peer& peer, std::uint32_t roomIndex, PropertyTable properties,
                            bool created) {
  Room& room = rooms_[roomIndex];
  peer.room = roomIndex;
  // Numbers are not reused within a room, so members stays ordered by number and a departed
  // player's number cannot come to mean someone else.
  peer.number = room.nextPlayerNumber++;
  peer.properties = std::move(properties);
  peer.propertyBytes = encodedSize(peer.properties);
  if (created) room.masterPlayer = room.creatorPlayer = peer.number;
  room.members.emplace_back(peer.number, id);
  room.memberPeers.push_back(id);
  ++stats_.playersJoined;
  updateJoinable(roomIndex);
  if (room.members.size() >= 2 && static_cast<std::int32_t>(room.members.size()) == room.options.maxPlayers) {
    // A room that had started, lost a player and filled again has to start anew.
    room.started = false;
    room.filledAt = now_;
    filled_.push_back(Filled{now_, roomIndex, room.serial});
    checkStarted(room);
  }

  RoomJoinedMsg joined{room.name, room.options, created, peer.number, room.masterPlayer, {}};
  for (const auto& [number, memberId] : room.members) {
    const Peer& member = peers_.at(memberId);
    joined.players.push_back(PlayerInfo{number, member.nickName, member.properties});
  }
  // The order matters on the reliable channel: the joiner first gets the room and its players,
  // then the kept messages in the order they were kept, so an object's creation comes before the
  // calls made to its view.
  sendTo(id, joined);
  sendToRoom(room, encode(ServerMessage(PlayerEnteredMsg{PlayerInfo{peer.number, peer.nickName, peer.properties}})),
             id);
  for (const Kept& kept : room.kept) output_.send(id, Channel::Reliable, kept.bytes);
}

void RoomService::leaveRoom(PeerId id, Peer& peer, bool becameInactive) {
  const std::uint32_t roomIndex = peer.room;
  Room& room = rooms_[roomIndex];
  // Saved because putOutside sets the peer's number to zero, and the clean-up below needs it.
  const std::int32_t number = peer.number;
  putOutside(id, peer);  // its kept calls go with it below

  // members and memberPeers run in parallel, so one position serves both. memberPeers is erased
  // first because erasing from members invalidates the iterator that gives the position.
  auto member = std::find_if(room.members.begin(), room.members.end(), [&](const auto& m) { return m.second == id; });
  room.memberPeers.erase(room.memberPeers.begin() + (member - room.members.begin()));
  room.members.erase(member);
  if (room.members.empty()) {
    releaseRoom(roomIndex);
    return;
  }

  // The leaver's objects and kept calls go with it.
  ObjectsRemovedMsg removed;
  std::erase_if(room.viewOwners, [&](const auto& view) {
    if (view.second != number) return false;
    removed.viewIds.push_back(view.first);
    return true;
  });
  std::erase_if(room.kept, [&](const Kept& kept) {
    if (kept.senderPlayer != number) return false;
    room.keptBytes -= kept.bytes.size();
    return true;
  });
  // The front is the lowest number, the player longest in the room: when 1 leaves a room of 1, 3
  // and 4, player 3 becomes master.
  if (room.masterPlayer == number) room.masterPlayer = room.members.front().first;
  // A full room that loses a player may be listed again.
  updateJoinable(roomIndex);

  if (!removed.viewIds.empty()) sendToRoom(room, encode(ServerMessage(std::move(removed))));
  sendToRoom(room, encode(ServerMessage(PlayerLeftMsg{number, becameInactive, room.masterPlayer})));
}

// Resets only the peer's side and starts its idle timeout; the caller must take it out of the
// room's lists.
void RoomService::putOutside(PeerId id, Peer& peer) {
  peer.room = kNoRoom;
  peer.number = 0;
  peer.properties.clear();
  peer.propertyBytes = 0;
  peer.keptBytes = 0;
  markOutside(id, peer);
}

// Reuses a released slot if there is one, otherwise adds one. rooms_ never shrinks, so an index
// held elsewhere stays in range, and the serial tells whether it still means the same room. The
// new room is not listed until enterRoom adds its creator.
std::uint32_t RoomService::allocateRoom(std::string name, RoomOptions options, PeerAddress address) {
  std::uint32_t index;
  if (!freeRooms_.empty()) {
    index = freeRooms_.back();
    freeRooms_.pop_back();
    rooms_[index] = Room{};
  } else {
    index = static_cast<std::uint32_t>(rooms_.size());
    rooms_.emplace_back();
  }
  Room& room = rooms_[index];
  room.name = std::move(name);
  room.options = std::move(options);
  room.address = address;
  room.serial = ++roomSerials_;
  room.createdAt = now_;
  roomsByName_.emplace(room.name, index);
  ++stats_.roomsCreated;
  return index;
}

void RoomService::releaseRoom(std::uint32_t roomIndex) {
  Room& room = rooms_[roomIndex];
  // Closing the room makes updateJoinable take it off the list while its slot and address are
  // still known. The name is likewise erased before the room is reset.
  room.options.isOpen = false;
  updateJoinable(roomIndex);
  roomsByName_.erase(room.name);
  room = Room{};
  freeRooms_.push_back(roomIndex);
}

// Brings joinable_ and the count per address into line with the room's state. It must be called
// after any change to the room's members or to isOpen.
void RoomService::updateJoinable(std::uint32_t roomIndex) {
  Room& room = rooms_[roomIndex];
  const bool joinable = room.options.isOpen && room.options.isVisible &&
                        static_cast<std::int32_t>(room.members.size()) < room.options.maxPlayers;
  const bool listed = room.joinableSlot != kNotJoinable;
  if (joinable == listed) return;
  if (joinable) {
    room.joinableSlot = joinable_.size();
    joinable_.push_back(roomIndex);
    ++joinableByAddress_[room.address];
  } else {
    // Removes in constant time by moving the last entry into the gap: taking room 4 out of 4, 7, 9
    // leaves 9, 7, and room 9 is told its new slot.
    const std::uint32_t last = joinable_.back();
    joinable_[room.joinableSlot] = last;
    rooms_[last].joinableSlot = room.joinableSlot;
    joinable_.pop_back();
    // Has to come after the last room's slot is set, because the last room may be this one.
    room.joinableSlot = kNotJoinable;
    // A count that reaches zero is erased, so the map holds only addresses with a listed room.
    if (auto waiting = joinableByAddress_.find(room.address); waiting != joinableByAddress_.end() && --waiting->second == 0) {
      joinableByAddress_.erase(waiting);
    }
  }
}

// Stores a message for later joiners, or changes nothing and returns false. A message that exactly
// reaches a byte limit still fits: with 90 of 100 bytes used, 10 more are accepted and 11 refused.
// leaveRoom gives the space back.
bool RoomService::keep(Room& room, Peer& sender, std::vector<std::uint8_t> bytes) {
  if (room.kept.size() >= limits_.maxKeptMessagesPerRoom ||
      room.keptBytes + bytes.size() > limits_.maxKeptBytesPerRoom ||
      sender.keptBytes + bytes.size() > limits_.maxKeptBytesPerPeer) {
    return false;
  }
  room.keptBytes += bytes.size();
  sender.keptBytes += bytes.size();
  room.kept.push_back(Kept{sender.number, std::move(bytes)});
  return true;
}

void RoomService::sendTo(PeerId id, const ServerMessage& message) {
  const auto bytes = encode(message);
  output_.send(id, Channel::Reliable, bytes);
}

// targets_ is shared with onStream and pickless of its old content, so it is cleared first and
// holds good only until the next send.
void RoomService::sendToRoom(const Room& room, std::span<const std::uint8_t> bytes, PeerId except) {
  targets_.clear();
  for (PeerId member : room.memberPeers) {
    if (member != except) targets_.push_back(member);
  }
  if (!targets_.empty()) output_.sendToMany(targets_, Channel::Reliable, bytes);
}

void RoomService::fail(PeerId id, Operation operation, ErrorCode code, std::string message) {
  sendTo(id, OperationFailedMsg{operation, static_cast<std::int32_t>(code), std::move(message)});
}

void RoomService::drop(PeerId id, std::string_view why, bool atOnce) {
  logWarning("room service: disconnecting peer " + std::to_string(id) + ": " + std::string(why));
  // The state goes first, while the id is still known, so the other players are told of the leave.
  // EnetServer forgets the peer in reset and disconnect, so no second peerDisconnected follows.
  peerDisconnected(id);
  if (atOnce) {
    output_.reset(id);
  } else {
    output_.disconnect(id);
  }
}

std::optional<RoomSummary> RoomService::findRoom(std::string_view name) const {
  auto it = roomsByName_.find(std::string(name));
  if (it == roomsByName_.end()) return std::nullopt;
  const Room& room = rooms_[it->second];
  return RoomSummary{room.name, static_cast<std::int32_t>(room.members.size()), room.options.maxPlayers,
                     room.masterPlayer, room.kept.size()};
}

// The summaries are copies, in whatever order roomsByName_ yields them, and do not follow later
// changes.
std::vector<RoomSummary> RoomService::rooms() const {
  std::vector<RoomSummary> result;
  for (const auto& [name, index] : roomsByName_) {
    const Room& room = rooms_[index];
    result.push_back(RoomSummary{room.name, static_cast<std::int32_t>(room.members.size()), room.options.maxPlayers,
                                 room.masterPlayer, room.kept.size()});
  }
  return result;
}

}  // namespace nm::net
