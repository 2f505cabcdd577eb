// Fuzzes every decoder of the wire protocol, and the room service with what a peer may send it.
// Input: one selector byte (bit 0: stream channel, bit 1: from the joiner), then the packet.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/log.h"
#include "platform/net/protocol.h"
#include "platform/net/server/room_service.h"
#include "platform/net/stream_record.h"
#include "platform/net/value_codec.h"

namespace {

using namespace nm::net;

class NullOutput final : public ServerOutput {
public:
  void send(PeerId, Channel, std::span<const std::uint8_t>) override {}
  void disconnect(PeerId) override {}
};

struct Quiet {
  Quiet() { nm::setLogErrorsToStderr(false); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Quiet quiet;
  const std::span<const std::uint8_t> all(data, size);

  ClientMessage client;
  ServerMessage server;
  NetValue value;
  std::vector<NetValue> values;
  std::int32_t viewId = 0;
  std::string error;
  if (decode(all, client, error)) encode(client);
  if (decode(all, server, error)) encode(server);
  decodeValue(all, value, error);
  decodeStreamRecord(all, viewId, values, error);
  peekStreamRecord(all, viewId, error);

  if (size == 0) return 0;
  NullOutput output;
  RoomService service(ServerLimits{}, output, 1);  // a fixed seed keeps a crash reproducible
  service.peerConnected(1, 0, 1);
  service.peerConnected(2, 0, 2);
  service.received(1, Channel::Reliable, encode(ClientMessage(HelloMsg{"v1", "a"})));
  service.received(2, Channel::Reliable, encode(ClientMessage(HelloMsg{"v1", "b"})));
  service.received(1, Channel::Reliable, encode(ClientMessage(CreateRoomMsg{"r", RoomOptions{2, true, true, {}}, {}})));
  service.received(1, Channel::Reliable, encode(ClientMessage(CreateObjectMsg{"Car", {}, {}})));
  service.received(2, Channel::Reliable, encode(ClientMessage(JoinRandomMsg{})));
  const Channel channel = (data[0] & 1) ? Channel::Stream : Channel::Reliable;
  const PeerId from = (data[0] & 2) ? 2 : 1;
  service.received(from, channel, all.subspan(1));
  service.peerDisconnected(1);
  service.peerDisconnected(2);
  return 0;
}
