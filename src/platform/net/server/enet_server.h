#pragma once
// The room service on an ENet host: one thread calls service() (or run()) in a loop.

#include <atomic>
#include <memory>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/net/server/room_service.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace nm::net {

struct ServerConfig {
  std::string bindAddress = "0.0.0.0";
  std::uint16_t port = kDefaultPort;  // 0: any free port, see EnetServer::port()
  ServerLimits limits;
};

class EnetServer final : public ServerOutput {
public:
  EnetServer() = default;
  ~EnetServer() override;
  EnetServer(const EnetServer&) = delete;
  EnetServer& operator=(const EnetServer&) = delete;

  // Binds and listens. False, with a reason in `error`, when the address cannot be bound.
  bool start(const ServerConfig& config, std::string& error);
  // The port actually bound.
  std::uint16_t port() const { return port_; }

  // Handles every pending network event, waiting up to `timeoutMs` for the first one, then flushes.
  // Returns how many events it handled.
  int service(std::uint32_t timeoutMs);
  // Services until `stop` becomes true, in passes at most kPassMs apart.
  void run(const std::atomic<bool>& stop);

  RoomService& rooms() { return *rooms_; }
  const RoomService& rooms() const { return *rooms_; }

  void send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
  void sendToMany(std::span<const PeerId> peers, Channel channel, std::span<const std::uint8_t> bytes) override;
  void disconnect(PeerId peer) override;
  void reset(PeerId peer) override;
  std::size_t heldBytes(PeerId peer) const override;

private:
  static constexpr std::uint64_t kTickMs = 10;
  static constexpr int kPassMs = 1;
  // A pass that handled this many events may have left more in the socket: the next starts at once.
  static constexpr int kBusyPass = 128;
  // ENet reads at most this many datagrams per service call; a pass reads at most kPassDatagrams, so
  // that a flood cannot hold back the tick and the flush.
  static constexpr std::uint32_t kEnetReadsPerCall = 256;
  static constexpr std::uint32_t kPassDatagrams = 1024;

  void handle(ENetEvent& event);
  ENetPeer* find(PeerId peer) const;

  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::uint32_t peerTimeoutMs_ = 0;
  std::unique_ptr<RoomService> rooms_;
  std::unordered_map<PeerId, ENetPeer*> peers_;
  PeerId nextPeer_ = 1;
  std::uint64_t lastTickMs_ = 0;
  ENetPacket* receiving_ = nullptr;  // the packet the service is being handed, for relaying it uncopied
};

}  // namespace nm::net
