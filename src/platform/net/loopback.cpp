/*
 * Joins clients and the room service within one process, without sockets. A client's bytes wait in
 * the hub's toService_ queue until a pump hands them to rooms_; replies go straight into the
 * receiver's inbox and come out at its next poll. Any transport's poll, flush or detach pumps the
 * whole queue, so one client's call also moves the messages of the others. Hub and transports
 * point at each other without ownership: the hub must outlive its transports.
 */
#include "platform/net/loopback.h"

namespace nm::net {

class LoopbackTransport final : public ClientTransport {
public:
  explicit LoopbackTransport(LoopbackHub& hub) : hub_(hub) {}
  ~LoopbackTransport() override {
    if (peer_ != 0) hub_.detach(peer_);
  }

  bool connect(const ConnectionSettings&) override {
    if (peer_ != 0) hub_.detach(peer_);
    peer_ = hub_.attach(*this);
    inbox_.push_back({TransportEvent::Kind::Connected, Channel::Reliable, {}});
    return true;
  }
  void send(Channel channel, std::span<const std::uint8_t> bytes) override {
    if (peer_ != 0) hub_.enqueue(peer_, channel, bytes);
  }
  void poll(std::vector<TransportEvent>& events) override {
    // Pumping first lets replies to messages already sent come out in this same poll.
    hub_.pump();
    for (auto& event : inbox_) events.push_back(std::move(event));
    inbox_.clear();
  }
  void flush() override { hub_.pump(); }
  void disconnect() override {
    if (peer_ == 0) return;
    hub_.detach(peer_);
    // detach tells only the service, so the transport queues its own Disconnected event here.
    droppedByService();
  }

  // Called by the hub.
  void deliver(Channel channel, std::span<const std::uint8_t> bytes) {
    inbox_.push_back({TransportEvent::Kind::Received, channel, {bytes.begin(), bytes.end()}});
  }
  void droppedByService() {
    peer_ = 0;
    inbox_.push_back({TransportEvent::Kind::Disconnected, Channel::Reliable, {}});
  }

private:
  LoopbackHub& hub_;
  PeerId peer_ = 0;  // 0 while not connected
  std::vector<TransportEvent> inbox_;
};

LoopbackHub::LoopbackHub(ServerLimits limits) : rooms_(std::move(limits), *this) {}

LoopbackHub::~LoopbackHub() = default;

std::unique_ptr<ClientTransport> LoopbackHub::makeTransport() { return std::make_unique<LoopbackTransport>(*this); }

PeerId LoopbackHub::attach(LoopbackTransport& transport) {
  const PeerId peer = nextPeer_++;
  // Registered before the service hears of the peer, so a reply sent from inside peerConnected
  // already finds its transport.
  transports_.emplace(peer, &transport);
  rooms_.peerConnected(peer, 0, peer);  // each transport its own address
  return peer;
}

void LoopbackHub::detach(PeerId peer) {
  // Delivers what the client sent before leaving; once the peer is erased, pump would discard it.
  // The pump may itself make the service drop this peer, in which case erase returns 0 and no
  // second notice goes out.
  pump();
  if (transports_.erase(peer) != 0) rooms_.peerDisconnected(peer);
}

void LoopbackHub::enqueue(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
  toService_.push_back({peer, channel, {bytes.begin(), bytes.end()}});
}

void LoopbackHub::pump() {
  while (!toService_.empty()) {
    Pending next = std::move(toService_.front());
    // Taken off the queue before it is handled, so whatever the handling adds simply lines up
    // behind.
    toService_.pop_front();
    if (transports_.contains(next.peer)) rooms_.received(next.peer, next.channel, next.bytes);
  }
}

void LoopbackHub::send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
  if (auto it = transports_.find(peer); it != transports_.end()) it->second->deliver(channel, bytes);
}

void LoopbackHub::disconnect(PeerId peer) {
  auto it = transports_.find(peer);
  if (it == transports_.end()) return;
  LoopbackTransport* transport = it->second;
  // Erased first, so nothing more is delivered to this transport after its Disconnected event.
  transports_.erase(it);
  transport->droppedByService();
}

}  // namespace nm::net
