/*
 * Runs one ENet host with a single peer. connect only starts the handshake: the link counts as up
 * once poll sees ENet's connect event, and until then send drops its bytes. poll also does the
 * socket work, so it has to be called regularly for anything to arrive. close frees the host and
 * resets the fields that depend on it.
 */
#include "platform/net/enet_transport.h"

#include <enet/enet.h>

#include "platform/core/log.h"
#include "platform/net/enet_library.h"

namespace nm::net {

EnetTransport::EnetTransport(std::size_t maxPacketBytes, std::string localAddress)
    : maxPacketBytes_(maxPacketBytes), localAddress_(std::move(localAddress)) {}

EnetTransport::~EnetTransport() {
  // Nobody will poll after this, so the service is told at once, without waiting for an
  // acknowledgement.
  if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
  close();
}

void EnetTransport::close() {
  // Destroying the host frees its peers too, so peer_ must be cleared along with it. Calling close
  // again does nothing.
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
}

bool EnetTransport::resolves(const std::string& host) {
  ENetAddress address{};
  return ensureEnetInitialised() && enet_address_set_host(&address, host.c_str()) == 0;
}

bool EnetTransport::connect(const ConnectionSettings& settings) {
  if (!ensureEnetInitialised()) return false;
  // An earlier link is dropped without a Disconnected event, and a report still pending is cleared
  // so it isn't taken for the new link's.
  close();
  pendingDisconnect_ = false;
  ENetAddress address{};
  if (enet_address_set_host(&address, settings.host.c_str()) != 0) {
    logError("network: cannot resolve the service address " + settings.host);
    return false;
  }
  address.port = settings.port;
  ENetAddress local{};
  if (!localAddress_.empty() && enet_address_set_host_ip(&local, localAddress_.c_str()) != 0) {
    logError("network: not an IP address: " + localAddress_);
    return false;
  }
  host_ = enet_host_create(localAddress_.empty() ? nullptr : &local, 1, kChannelCount, 0, 0);
  if (!host_) {
    logError("network: cannot open a client socket");
    return false;
  }
  host_->maximumPacketSize = maxPacketBytes_;
  // Bounds the received data waiting for delivery: with the default of 1,048,576 bytes for a
  // packet, 2,097,152 in total.
  host_->maximumWaitingData = 2 * maxPacketBytes_;
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  if (!peer_) {
    close();
    return false;
  }
  return true;
}

void EnetTransport::send(Channel channel, std::span<const std::uint8_t> bytes) {
  if (!connected_) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes over the packet only when the send succeeds; on failure it is still ours to free.
  if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::poll(std::vector<TransportEvent>& events) {
  if (pendingDisconnect_) {
    pendingDisconnect_ = false;
    events.push_back({TransportEvent::Kind::Disconnected, Channel::Reliable, {}});
    return;
  }
  if (!host_) return;
  ENetEvent event;
  // A timeout of 0 makes this return without waiting. The later enet_host_check_events calls only
  // take events already queued.
  int result = enet_host_service(host_, &event, 0);
  while (result > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        events.push_back({TransportEvent::Kind::Connected, Channel::Reliable, {}});
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.channelID < kChannelCount) {
          events.push_back({TransportEvent::Kind::Received, static_cast<Channel>(event.channelID),
                            std::vector<std::uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength)});
        }
        // A received packet belongs to the receiver. Its bytes were copied above, and it is freed
        // even when its channel is unknown.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        events.push_back({TransportEvent::Kind::Disconnected, Channel::Reliable, {}});
        close();
        // The host is gone after close, so the loop must not ask it for more events. ENet also
        // reports a failed connection attempt this way, so Disconnected can come without a
        // Connected before it.
        return;
      case ENET_EVENT_TYPE_NONE: break;
    }
    result = enet_host_check_events(host_, &event);
  }
}

void EnetTransport::flush() {
  if (host_) enet_host_flush(host_);
}

void EnetTransport::disconnect() {
  if (!peer_) return;
  if (connected_) {
    // A graceful disconnect: the service learns of it at once, and poll() reports it when acknowledged.
    enet_peer_disconnect(peer_, 0);
    // Sends the queued disconnect now instead of at the next poll. The host stays open so that
    // poll can receive the acknowledgement.
    enet_host_flush(host_);
    return;
  }
  close();
  pendingDisconnect_ = true;
}

}  // namespace nm::net
