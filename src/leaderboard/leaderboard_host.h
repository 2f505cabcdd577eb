#pragma once
// The leaderboard service on an ENet host of its own: one thread calls run() (or service()) in a loop.
// Its transport limits hold one upload per peer: a packet of kMaxPacketBytes in reassembly and one waiting.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "leaderboard/leaderboard_service.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace nm::leaderboard {

class LeaderboardHost final : public net::ServerOutput {
public:
  LeaderboardHost() = default;
  ~LeaderboardHost() override;
  LeaderboardHost(const LeaderboardHost&) = delete;
  LeaderboardHost& operator=(const LeaderboardHost&) = delete;

  // Binds and listens; false, with a reason in `error`, when the address cannot be bound. One IP address
  // may hold `peersPerAddress` of the `maxPeers` places.
  bool start(const std::string& bindAddress, std::uint16_t port, std::size_t maxPeers, std::size_t peersPerAddress,
             std::string& error);
  std::uint16_t port() const { return port_; }
  // The most the transport holds for its peers while they keep to its limits.
  static std::size_t heldBytesAtMost(std::size_t maxPeers) { return maxPeers * 2 * kMaxPacketBytes; }

  // Handles every pending event for `service`, waiting up to `timeoutMs` for the first, then flushes.
  void service(LeaderboardService& service, std::uint32_t timeoutMs);
  void run(LeaderboardService& service, const std::atomic<bool>& stop);

  void send(net::PeerId peer, net::Channel channel, std::span<const std::uint8_t> bytes) override;
  void disconnect(net::PeerId peer) override;

private:
  static constexpr std::uint32_t kPeerTimeoutMs = 10000;

  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::unordered_map<net::PeerId, ENetPeer*> peers_;
  net::PeerId nextPeer_ = 1;
};

}  // namespace nm::leaderboard
