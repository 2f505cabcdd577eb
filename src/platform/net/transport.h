#pragma once
// How a client reaches the room service. The client owns one transport and polls it from service(); a
// transport never calls back on its own, so nothing runs on another thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/connection_settings.h"
#include "platform/net/protocol.h"

namespace nm::net {

struct TransportEvent {
  enum class Kind : std::uint8_t { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  Channel channel = Channel::Reliable;
  std::vector<std::uint8_t> data;  // Received only
};

class ClientTransport {
public:
  virtual ~ClientTransport() = default;

  // Starts connecting; Connected or Disconnected follows from poll(). False when it cannot even start.
  virtual bool connect(const ConnectionSettings& settings) = 0;
  // Queues bytes for the service; dropped when not connected.
  virtual void send(Channel channel, std::span<const std::uint8_t> bytes) = 0;
  // Appends what happened since the last poll, in order.
  virtual void poll(std::vector<TransportEvent>& events) = 0;
  // Sends what is queued.
  virtual void flush() = 0;
  // Closes the connection; a Disconnected event follows.
  virtual void disconnect() = 0;
};

}  // namespace nm::net
