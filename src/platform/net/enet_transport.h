#pragma once
// The client transport over ENet: one host with one peer, the service.

#include <string>

#include "platform/net/transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace nm::net {

class EnetTransport final : public ClientTransport {
public:
  // `maxPacketBytes` bounds what the service may send this client; `localAddress`, when given, is the IP
  // address the client sends from (tests that stand for players of many addresses).
  explicit EnetTransport(std::size_t maxPacketBytes = 1024 * 1024, std::string localAddress = {});
  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  // Whether `host` names an address this transport can reach (a lookup that may wait on the resolver).
  static bool resolves(const std::string& host);

  bool connect(const ConnectionSettings& settings) override;
  void send(Channel channel, std::span<const std::uint8_t> bytes) override;
  void poll(std::vector<TransportEvent>& events) override;
  void flush() override;
  void disconnect() override;

private:
  void close();

  std::size_t maxPacketBytes_;
  std::string localAddress_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool pendingDisconnect_ = false;  // disconnect() was called before the link was up; report it on the next poll
};

}  // namespace nm::net
