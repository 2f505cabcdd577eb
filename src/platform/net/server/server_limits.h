#pragma once
// What the room service accepts, and the hardening limits of its transport. ENet's own defaults (32 MB
// packets, 32 MB waiting data, 4095 peers per address) are far too generous for a public service.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/protocol.h"
#include "platform/net/value_codec.h"

namespace nm::net {

struct ServerLimits {
  std::string gameVersion = "v1";  // only clients of this version are admitted
  std::size_t maxRooms = 5000;
  std::int32_t maxPlayersPerRoom = 8;
  std::size_t maxKeptMessagesPerRoom = 256;
  std::size_t maxKeptBytesPerRoom = 1024 * 1024;
  std::size_t maxPlayerPropertyBytes = 96 * 1024;  // encoded; bounds a room snapshot below the packet size
  std::size_t maxRoomPropertyBytes = 64 * 1024;
  std::size_t maxNameBytes = 64;  // room, nickname and prefab names
  std::uint32_t helloTimeoutMs = 5000;  // a peer that never says Hello is dropped after this

  // Transport.
  std::size_t maxPeers = 4000;
  std::size_t peersPerAddress = 8;
  std::size_t maxPacketBytes = 1024 * 1024;
  std::size_t maxWaitingDataBytes = 2 * 1024 * 1024;
  std::uint32_t peerTimeoutMs = 10000;  // a silent peer is dropped after this

  DecodeLimits decode{.maxBinaryBytes = 96 * 1024};
};

}  // namespace nm::net
