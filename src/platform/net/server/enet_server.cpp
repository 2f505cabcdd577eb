#include "platform/net/server/enet_server.h"

#include <enet/enet.h>

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/enet_library.h"

namespace nm::net {
namespace {

// The steady clock never jumps with the wall clock; its epoch is arbitrary, so only differences
// between readings mean anything.
std::uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The pointer itself holds the number, not an address. A cleared pointer gives 0, which is no
// peer's number because numbering starts at 1.
PeerId idOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

enet_uint32 flagsFor(Channel channel) {
  // Unreliable packets on one ENet channel are sequenced: late ones are dropped, never reordered.
  return channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
}

}  // namespace

EnetServer::~EnetServer() {
  if (host_) enet_host_destroy(host_);
}

bool EnetServer::start(const ServerConfig& config, std::string& error) {
  if (!ensureEnetInitialised()) {
    error = "ENet could not be initialised";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config.bindAddress.c_str()) != 0) {
    error = "not an IP address: " + config.bindAddress;
    return false;
  }
  address.port = config.port;
  host_ = enet_host_create(&address, config.limits.maxPeers, kChannelCount, 0, 0);
  if (!host_) {
    error = "cannot listen on " + config.bindAddress + ":" + std::to_string(config.port);
    return false;
  }
  host_->maximumPacketSize = config.limits.maxPacketBytes;
  host_->maximumWaitingData = config.limits.maxWaitingDataBytes;
  host_->duplicatePeers = config.limits.peersPerAddress;
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, config.limits.socketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, config.limits.socketBufferBytes);
  // The kernel books twice what it grants.
  if (int granted = 0; enet_socket_get_option(host_->socket, ENET_SOCKOPT_RCVBUF, &granted) == 0 &&
                       granted / 2 < config.limits.socketBufferBytes) {
    logWarning("room service: the kernel grants the socket " + std::to_string(granted / 2 / 1024) + " KB of the " +
               std::to_string(config.limits.socketBufferBytes / 1024) +
               " KB asked for (net.core.rmem_max): bursts of datagrams may be lost");
  }
  ENetAddress bound{};
  port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : config.port;
  peerTimeoutMs_ = config.limits.peerTimeoutMs;
  rooms_ = std::make_unique<RoomService>(config.limits, *this);
  return true;
}

int EnetServer::service(std::uint32_t timeoutMs) {
  // ENet's own wait would first pass over every peer slot twice for nothing: the socket is watched here.
  if (timeoutMs > 0) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(host_->socket, &condition, timeoutMs);
  }
  // One ENet service call reads at most kEnetReadsPerCall datagrams, and stops at the first that completes
  // a connection or a disconnection. Taking only that much per pass let a burst of connections (one
  // completed per pass) pile up in the socket until the kernel dropped datagrams and peers timed out, so
  // the call is repeated while it may have left datagrams behind, up to kPassDatagrams.
  int handled = 0;
  int result = 0;
  for (std::uint32_t read = 0; read < kPassDatagrams;) {
    const std::uint32_t before = host_->totalReceivedPackets;
    ENetEvent event;
    result = enet_host_service(host_, &event, 0);
    const bool stoppedEarly = result > 0 && event.type != ENET_EVENT_TYPE_RECEIVE;
    while (result > 0) {
      ++handled;
      handle(event);
      result = enet_host_check_events(host_, &event);
    }
    const std::uint32_t got = host_->totalReceivedPackets - before;
    read += got;
    if (result < 0 || got == 0 || (got < kEnetReadsPerCall && !stoppedEarly)) break;
  }
  if (result < 0) logError("room service: the network socket failed");
  // The service's tick visits every peer: at most once per kTickMs, however often packets wake this loop.
  if (const std::uint64_t now = nowMs(); now - lastTickMs_ >= kTickMs) {
    lastTickMs_ = now;
    rooms_->tick(now);
  }
  enet_host_flush(host_);
  return handled;
}

void EnetServer::handle(ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      const PeerId id = nextPeer_++;
      event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
      enet_peer_timeout(event.peer, 0, peerTimeoutMs_ / 2, peerTimeoutMs_);
      peers_.emplace(id, event.peer);
      rooms_->peerConnected(id, nowMs(), event.peer->address.host);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const PeerId id = idOf(event.peer);
      if (event.channelID < kChannelCount) {
        // Held meanwhile, so that a peer reset while the service relays it cannot free it.
        receiving_ = event.packet;
        ++receiving_->referenceCount;
        rooms_->received(id, static_cast<Channel>(event.channelID),
                         std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
        --receiving_->referenceCount;
        receiving_ = nullptr;
      }
      if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const PeerId id = idOf(event.peer);
      if (peers_.erase(id) != 0) rooms_->peerDisconnected(id);
      event.peer->data = nullptr;
      break;
    }
    case ENET_EVENT_TYPE_NONE: break;
  }
}

void EnetServer::run(const std::atomic<bool>& stop) {
  // Each pass visits every peer slot twice (ENet's send and our flush): waking for every datagram would
  // cost more than the datagrams, so passes start at most kPassMs apart and each takes what has arrived,
  // unless the last one was busy.
  auto next = std::chrono::steady_clock::now();
  while (!stop.load(std::memory_order_relaxed)) {
    const int handled = service(5);
    next += std::chrono::milliseconds(kPassMs);
    const auto now = std::chrono::steady_clock::now();
    if (next > now && handled < kBusyPass) {
      std::this_thread::sleep_until(next);
    } else {
      next = now;
    }
  }
}

ENetPeer* EnetServer::find(PeerId peer) const {
  auto it = peers_.find(peer);
  return it == peers_.end() ? nullptr : it->second;
}

void EnetServer::send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
  ENetPeer* target = find(peer);
  if (!target) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flagsFor(channel));
  // ENet takes over the packet only when the send succeeds.
  if (enet_peer_send(target, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
}

void EnetServer::sendToMany(std::span<const PeerId> peers, Channel channel, std::span<const std::uint8_t> bytes) {
  // One packet shared by every target; ENet frees it after the last send. A relayed message goes out in
  // the very packet it came in, uncopied.
  const bool relayed = receiving_ && bytes.data() == receiving_->data && bytes.size() == receiving_->dataLength &&
                       receiving_->flags == flagsFor(channel);
  ENetPacket* packet = relayed ? receiving_ : enet_packet_create(bytes.data(), bytes.size(), flagsFor(channel));
  for (PeerId peer : peers) {
    if (ENetPeer* target = find(peer)) enet_peer_send(target, static_cast<enet_uint8>(channel), packet);
  }
  if (!relayed && packet->referenceCount == 0) enet_packet_destroy(packet);
}

void EnetServer::reset(PeerId peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  it->second->data = nullptr;
  // Drops queued data and frees the peer at once. ENet raises no disconnect event for this, so
  // peerDisconnected() is not called.
  enet_peer_disconnect_now(it->second, 0);
  peers_.erase(it);
}

std::size_t EnetServer::heldBytes(PeerId peer) const {
  ENetPeer* target = find(peer);
  if (!target) return 0;
  // ENet's own waiting count leaves out a message in reassembly, whose whole buffer is allocated at its
  // first fragment; the incoming queues hold every such buffer.
  std::size_t held = 0;
  auto add = [&held](ENetList& commands) {
    for (ENetListIterator it = enet_list_begin(&commands); it != enet_list_end(&commands); it = enet_list_next(it)) {
      // The list node is the first member of ENetIncomingCommand, which makes this cast valid.
      const auto* command = reinterpret_cast<const ENetIncomingCommand*>(it);
      if (command->packet) held += command->packet->dataLength;
    }
  };
  for (std::size_t i = 0; i < target->channelCount; ++i) {
    add(target->channels[i].incomingReliableCommands);
    add(target->channels[i].incomingUnreliableCommands);
  }
  // Messages ready for delivery have moved here from the channel queues, so none is counted twice.
  add(target->dispatchedCommands);
  return held;
}

void EnetServer::disconnect(PeerId peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Unlike reset(), this lets queued packets go out first, so a final message still reaches the
  // peer.
  enet_peer_disconnect_later(it->second, 0);
  it->second->data = nullptr;
  peers_.erase(it);
}

}  // namespace nm::net
