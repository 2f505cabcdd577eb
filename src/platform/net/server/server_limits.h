#pragma once
// What the room service accepts, and the hardening limits of its transport. ENet's own defaults (32 MB
// packets, 32 MB waiting data, 4095 peers per address) are far too generous for a public service.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/protocol.h"
#include "platform/net/value_codec.h"

namespace nm::net {

// The largest legal message either way: a full room's snapshot (eight players' properties and the
// room's) fits below it, and nothing a client legally sends comes near it.
inline constexpr std::size_t kLargestMessageBytes = 1024 * 1024;

struct ServerLimits {
  std::string gameVersion = "v1";  // only clients of this version are admitted
  std::size_t maxRooms = 5000;
  std::int32_t maxPlayersPerRoom = 8;
  std::size_t maxKeptMessagesPerRoom = 256;
  std::size_t maxKeptBytesPerRoom = 1024 * 1024;
  std::size_t maxKeptBytesPerPeer = 256 * 1024;    // one peer's share of its room's kept calls
  std::size_t maxPlayerPropertyBytes = 96 * 1024;  // encoded; bounds a room snapshot below the packet size
  std::size_t maxRoomPropertyBytes = 64 * 1024;
  std::size_t maxNameBytes = 64;  // room, nickname and prefab names
  std::uint32_t helloTimeoutMs = 5000;   // a peer that never says Hello is dropped after this
  std::uint32_t idleTimeoutMs = 60000;   // a greeted peer outside a room is dropped after this

  // Matchmaking against rooms made only to hold players. A random join is offered only the rooms created
  // within offerMs: a player still looking renews its room by making a new one, and a room kept by a
  // squatter goes stale. One IP address may have this many rooms
  // waiting for players at once, stale ones included. A room that fills and is not started (every player
  // in it has created an object) within startTimeoutMs is closed: its players are taken out and may look
  // again.
  std::uint32_t offerMs = 6000;
  std::size_t openRoomsPerAddress = 4;
  std::uint32_t startTimeoutMs = 20000;

  // Every byte peers make the service hold (the transport's unfinished and waiting messages, properties,
  // kept calls) counts against this. Past it, the peers holding more than their share (the budget over
  // the number of peers) are disconnected, the heaviest first, until the total is within it again.
  std::size_t memoryBudgetBytes = 256 * 1024 * 1024;

  // Transport.
  std::size_t maxPeers = 4000;
  std::size_t peersPerAddress = 8;
  std::size_t maxPacketBytes = kLargestMessageBytes;
  // Received data one peer may have waiting (unfinished fragments included): with one packet in
  // reassembly on top, a peer holds at most about twice the largest message.
  std::size_t maxWaitingDataBytes = kLargestMessageBytes;
  std::uint32_t peerTimeoutMs = 10000;  // a silent peer is dropped after this
  // The socket's kernel buffers each way. ENet asks for 256 KB: about 300 datagrams, a few milliseconds of
  // a busy service, so a burst of connections overflowed it, and peers whose every try was dropped for 5 s
  // were given up. The kernel caps the size at net.core.rmem_max / wmem_max.
  int socketBufferBytes = 8 * 1024 * 1024;

  DecodeLimits decode{.maxBinaryBytes = 96 * 1024};
};

// The most one peer can hold while it keeps to the rules: a message in reassembly and one waiting, its
// properties, its room's properties and its kept calls. A peer holding more is disconnected at once.
inline std::size_t maxHeldBytesPerPeer(const ServerLimits& limits) {
  return limits.maxPacketBytes + limits.maxWaitingDataBytes + limits.maxPlayerPropertyBytes +
         limits.maxRoomPropertyBytes + limits.maxKeptBytesPerPeer;
}

}  // namespace nm::net
