#pragma once
// An in-process room service and the client transports that reach it without sockets. Every message still
// goes through the wire encoding and the real service logic; delivery is immediate, ordered and lossless.
// Everything happens on the thread that polls the transports.

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/net/server/room_service.h"
#include "platform/net/transport.h"

namespace nm::net {

class LoopbackTransport;

class LoopbackHub final : private ServerOutput {
public:
  explicit LoopbackHub(ServerLimits limits = {});
  ~LoopbackHub() override;
  LoopbackHub(const LoopbackHub&) = delete;
  LoopbackHub& operator=(const LoopbackHub&) = delete;

  // A transport bound to this hub; the hub must outlive it.
  std::unique_ptr<ClientTransport> makeTransport();

  // Lets the service handle everything sent to it so far.
  void pump();

  RoomService& rooms() { return rooms_; }

private:
  friend class LoopbackTransport;
  struct Pending {
    PeerId peer;
    Channel channel;
    std::vector<std::uint8_t> bytes;
  };

  PeerId attach(LoopbackTransport& transport);
  void detach(PeerId peer);
  void enqueue(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes);

  void send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
  void disconnect(PeerId peer) override;

  RoomService rooms_;
  std::unordered_map<PeerId, LoopbackTransport*> transports_;
  std::deque<Pending> toService_;
  PeerId nextPeer_ = 1;
};

}  // namespace nm::net
