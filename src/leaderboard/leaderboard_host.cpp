/*
 * Carries the leaderboard service's traffic over ENet. service() turns connects, packets and
 * disconnects into calls on the LeaderboardService, whose answers come back through send() and
 * disconnect() and leave with the closing flush. A peer's id lives both in ENet's peer data and in
 * peers_; null data marks a peer already let go. start() must succeed before the loop runs.
 */
#include "leaderboard/leaderboard_host.h"

#include <enet/enet.h>

#include <chrono>

#include "platform/core/log.h"
#include "platform/net/enet_library.h"

namespace nm::leaderboard {
namespace {

// A steady clock, since the service subtracts these times unsigned and a step backwards would look
// like a huge age.
std::uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The pointer's value is the id itself; ids start at 1, which leaves null free to mean none.
net::PeerId idOf(const ENetPeer* peer) { return static_cast<net::PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

}  // namespace

LeaderboardHost::~LeaderboardHost() {
  if (host_) enet_host_destroy(host_);
}

bool LeaderboardHost::start(const std::string& bindAddress, std::uint16_t port, std::size_t maxPeers,
                            std::size_t peersPerAddress, std::string& error) {
  if (!net::ensureEnetInitialised()) {
    error = "ENet could not be initialised";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    error = "not an IP address: " + bindAddress;
    return false;
  }
  address.port = port;
  host_ = enet_host_create(&address, maxPeers, 1, 0, 0);
  if (!host_) {
    error = "the leaderboard cannot listen on " + bindAddress + ":" + std::to_string(port);
    return false;
  }
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->maximumWaitingData = kMaxPacketBytes;
  host_->duplicatePeers = peersPerAddress;
  ENetAddress bound{};
  // With port 0 the system picks one, so the socket is asked for the real number.
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
  return true;
}

void LeaderboardHost::service(LeaderboardService& service, std::uint32_t timeoutMs) {
  ENetEvent event;
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const net::PeerId id = nextPeer_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        // 0 keeps ENet's default retry limit; an unresponsive peer times out after 5 to 10 s.
        enet_peer_timeout(event.peer, 0, kPeerTimeoutMs / 2, kPeerTimeoutMs);
        peers_.emplace(id, event.peer);
        service.peerConnected(id, nowMs());
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer->data) {
          service.received(idOf(event.peer), std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength),
                           nowMs());
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // After our own disconnect() the data is null, so the service is not told of a departure
        // it asked for.
        if (event.peer->data && peers_.erase(idOf(event.peer)) != 0) service.peerDisconnected(idOf(event.peer));
        event.peer->data = nullptr;
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    result = enet_host_check_events(host_, &event);
  }
  if (result < 0) logError("leaderboard: the network socket failed");
  service.tick(nowMs());
  enet_host_flush(host_);
}

void LeaderboardHost::run(LeaderboardService& service, const std::atomic<bool>& stop) {
  // A short wait: verdicts reach their uploaders within a few milliseconds of their worker's end.
  while (!stop.load(std::memory_order_relaxed)) this->service(service, 5);
}

void LeaderboardHost::send(net::PeerId peer, net::Channel, std::span<const std::uint8_t> bytes) {
  const auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet takes the packet over only when the send succeeds; otherwise it is still ours to free.
  if (enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
}

void LeaderboardHost::disconnect(net::PeerId peer) {
  const auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // The delayed form first delivers queued packets, such as the reason for a refusal.
  enet_peer_disconnect_later(it->second, 0);
  it->second->data = nullptr;
  peers_.erase(it);
}

}  // namespace nm::leaderboard
