#pragma once
// The room service: matchmaking, rooms and relaying, independent of the transport that carries it.
// Single-threaded: the transport calls it from one loop and it answers through ServerOutput at once.
// Nothing a peer sends can throw out of it; a malformed message disconnects only its sender.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/server/server_limits.h"

namespace nm::net {

using PeerId = std::uint32_t;
// The peer's IP address as the transport knows it; peers of one address share its room allowance.
using PeerAddress = std::uint32_t;

class ServerOutput {
public:
  virtual ~ServerOutput() = default;
  virtual void send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) = 0;
  virtual void sendToMany(std::span<const PeerId> peers, Channel channel, std::span<const std::uint8_t> bytes) {
    for (PeerId peer : peers) send(peer, channel, bytes);
  }
  // Ends the connection once what was sent to the peer has gone. The service has already forgotten it.
  virtual void disconnect(PeerId peer) = 0;
  // Ends the connection at once, freeing what the transport holds for the peer: for a peer that holds too
  // much to wait for its queue to drain. The service has already forgotten it.
  virtual void reset(PeerId peer) { disconnect(peer); }
  // Bytes the transport holds for the peer: received messages waiting, unfinished fragments included.
  virtual std::size_t heldBytes(PeerId) const { return 0; }
};

struct ServiceStats {
  std::uint64_t roomsCreated = 0;
  std::uint64_t playersJoined = 0;
  std::uint64_t recordsRelayed = 0;
  std::uint64_t recordsDropped = 0;  // from a peer that does not own the view
  std::uint64_t malformed = 0;
  std::uint64_t refused = 0;
  std::uint64_t idleDropped = 0;    // greeted, but outside a room for too long
  std::uint64_t budgetDropped = 0;  // over their share while the memory budget was exceeded
  std::uint64_t unstartedClosed = 0;  // full rooms closed for not starting in time
  std::size_t peakHeldBytes = 0;    // the most held at once, as heldBytes() counts
};

struct RoomSummary {
  std::string name;
  std::int32_t playerCount = 0;
  std::int32_t maxPlayers = 0;
  std::int32_t masterPlayer = 0;
  std::size_t keptMessages = 0;
};

class RoomService {
public:
  // `seed` drives the choice among joinable rooms; tests fix it.
  RoomService(ServerLimits limits, ServerOutput& output, std::uint32_t seed = std::random_device{}());

  void peerConnected(PeerId peer, std::uint64_t nowMs, PeerAddress address);
  void peerDisconnected(PeerId peer);
  void received(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes);
  // Drops peers that have not said Hello in time, greeted peers outside a room for longer than the idle
  // limit, and, while the memory budget is exceeded, the peers over their share; closes the full rooms that
  // did not start in time. Call often; it visits every peer once.
  void tick(std::uint64_t nowMs);

  // What the peers make the service and its transport hold now, in bytes (see ServerLimits).
  std::size_t heldBytes() const;
  std::size_t roomCount() const { return roomsByName_.size(); }
  std::size_t peerCount() const { return peers_.size(); }
  std::optional<RoomSummary> findRoom(std::string_view name) const;
  std::vector<RoomSummary> rooms() const;
  const ServiceStats& stats() const { return stats_; }
  const ServerLimits& limits() const { return limits_; }

private:
  static constexpr std::uint32_t kNoRoom = UINT32_MAX;
  static constexpr std::size_t kNotJoinable = SIZE_MAX;

  struct Peer {
    PeerAddress address = 0;
    bool greeted = false;
    std::string nickName;
    std::uint32_t room = kNoRoom;
    std::int32_t number = 0;  // player number in its room; 0 outside one
    PropertyTable properties;
    std::size_t propertyBytes = 0;  // encoded size of properties
    std::size_t keptBytes = 0;      // of the kept calls it sent in its room
    std::uint64_t outsideSince = 0;  // when it was greeted or last left a room; meaningful outside one
    bool warnedAboutStream = false;
  };
  struct Kept {
    std::int32_t senderPlayer = 0;
    std::vector<std::uint8_t> bytes;  // the encoded event, replayed as is
  };
  struct Room {
    std::string name;
    RoomOptions options;
    std::vector<std::pair<std::int32_t, PeerId>> members;  // by player number
    std::vector<PeerId> memberPeers;                        // same order; the relay's target list
    std::int32_t nextPlayerNumber = 1;
    std::int32_t masterPlayer = 0;
    std::int32_t creatorPlayer = 0;  // the only player who may change the room's properties
    std::int32_t nextViewId = kFirstCreatedViewId;
    // (view id, owner's player number), by view id: ids are handed out in rising order. Every relayed
    // record looks its view up here, so it is one flat array rather than a node per view.
    std::vector<std::pair<std::int32_t, std::int32_t>> viewOwners;
    std::vector<Kept> kept;
    std::size_t keptBytes = 0;
    std::size_t propertyBytes = 0;  // encoded room properties, counted against the master's share
    std::size_t joinableSlot = kNotJoinable;
    PeerAddress address = 0;    // of its creator: the allowance it counts against while joinable
    std::uint64_t serial = 0;   // tells a reused slot from the room that held it before
    std::uint64_t createdAt = 0;
    std::uint64_t filledAt = 0;  // when it last became full
    bool started = false;        // every player has created an object since the room last filled
  };

  void onMessage(PeerId id, Peer& peer, ClientMessage& message);
  void onHello(PeerId id, Peer& peer, const HelloMsg& message);
  void onJoinRandom(PeerId id, Peer& peer, JoinRandomMsg& message);
  void onCreateRoom(PeerId id, Peer& peer, CreateRoomMsg& message);
  void onSetPlayerProperties(Peer& peer, PeerId id, const SetPlayerPropertiesMsg& message);
  void onSetRoomProperties(Peer& peer, PeerId id, const SetRoomPropertiesMsg& message);
  void onRpc(PeerId id, Peer& peer, RpcMsg& message);
  void onCreateObject(PeerId id, Peer& peer, CreateObjectMsg& message);
  void onStream(PeerId id, Peer& peer, std::span<const std::uint8_t> bytes);

  void enterRoom(PeerId id, Peer& peer, std::uint32_t roomIndex, PropertyTable properties, bool created);
  void leaveRoom(PeerId id, Peer& peer, bool becameInactive);
  // Takes the peer out of its room's bookkeeping on its side only; the room is the caller's to update.
  void putOutside(PeerId id, Peer& peer);
  std::uint32_t allocateRoom(std::string name, RoomOptions options, PeerAddress address);
  void releaseRoom(std::uint32_t roomIndex);
  void updateJoinable(std::uint32_t roomIndex);
  std::optional<std::uint32_t> pickJoinable();
  static const std::int32_t* ownerOf(const Room& room, std::int32_t viewId);
  void checkStarted(Room& room);
  void closeUnstarted();
  bool keep(Room& room, Peer& sender, std::vector<std::uint8_t> bytes);
  std::size_t heldBy(PeerId id, const Peer& peer) const;
  void markOutside(PeerId id, Peer& peer);
  void dropIdle();
  void enforceBudget();

  void sendTo(PeerId id, const ServerMessage& message);
  void sendToRoom(const Room& room, std::span<const std::uint8_t> bytes, PeerId except = UINT32_MAX);
  void fail(PeerId id, Operation operation, ErrorCode code, std::string message);
  // Forgets the peer (leaving its room) and has the transport disconnect it: once what was sent has gone,
  // or at once, freeing what it holds.
  void drop(PeerId id, std::string_view why, bool atOnce = false);

  ServerLimits limits_;
  ServerOutput& output_;
  std::unordered_map<PeerId, Peer> peers_;
  std::deque<std::pair<std::uint64_t, PeerId>> awaitingHello_;  // by connection time
  std::deque<std::pair<std::uint64_t, PeerId>> outsideRooms_;  // by Peer::outsideSince; stale entries skipped
  std::uint64_t now_ = 0;                                        // the latest time a caller gave
  std::vector<Room> rooms_;
  std::vector<std::uint32_t> freeRooms_;
  std::unordered_map<std::string, std::uint32_t> roomsByName_;
  std::vector<std::uint32_t> joinable_;  // open, visible, not full
  std::unordered_map<PeerAddress, std::size_t> joinableByAddress_;  // of joinable_, by creator's address
  struct Filled {
    std::uint64_t at;
    std::uint32_t room;
    std::uint64_t serial;
  };
  std::deque<Filled> filled_;  // by time; entries of rooms that changed since are skipped
  std::uint64_t roomSerials_ = 0;
  std::vector<std::uint32_t> candidates_;  // scratch
  std::uint64_t generatedNames_ = 0;
  std::vector<PeerId> targets_;  // scratch
  std::vector<std::pair<std::size_t, PeerId>> heldScratch_;
  std::mt19937 random_;
  ServiceStats stats_;
};

}  // namespace nm::net
