#pragma once
// A hostile raw ENet peer: it connects, sends the first fragments of one large reliable message and then
// falls silent, so the service allocates the whole message and waits for the rest.

#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "platform/net/enet_library.h"
#include "platform/net/protocol.h"

namespace nm::net::testing {

class FragmentHolder {
public:
  explicit FragmentHolder(std::uint16_t port) {
    ensureEnetInitialised();
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    if (host_) peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  }
  ~FragmentHolder() {
    if (host_) enet_host_destroy(host_);
  }
  FragmentHolder(const FragmentHolder&) = delete;
  FragmentHolder& operator=(const FragmentHolder&) = delete;

  // Services the connection while it is being made; true once it is.
  bool connect() {
    ENetEvent event;
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return connected_;
  }

  // Queues a message of `bytes` and sends what one flush allows; after this the holder never services again.
  void holdFragments(std::size_t bytes) {
    const std::vector<std::uint8_t> data(bytes, 0x90);
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer_, static_cast<enet_uint8>(Channel::Reliable), packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
  }

private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

}  // namespace nm::net::testing
