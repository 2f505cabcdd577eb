#pragma once
// The messages of the room protocol. Every message travels on the reliable channel as one msgpack array
// [type, fields...]; per-tick streams use stream_record.h on the stream channel instead.
//
// A session: the client connects, sends Hello with its game version and is answered Welcome or Refused
// (then disconnected). In the lobby it may JoinRandom or CreateRoom; inside a room the service forwards
// property changes, remote calls and network creations to every player, replaying the room's kept ones to a
// joiner after the room's and players' properties.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/net_value.h"
#include "platform/net/value_codec.h"

namespace nm::net {

enum class Channel : std::uint8_t { Reliable = 0, Stream = 1 };
inline constexpr std::size_t kChannelCount = 2;

inline constexpr std::uint16_t kDefaultPort = 7350;

// First view number the service hands out; lower numbers are views placed in scene data, owned by
// whoever is master client.
inline constexpr std::int32_t kFirstCreatedViewId = 1000;

enum class RpcTarget : std::uint8_t { All, Others, AllKept, OthersKept };

// Error codes of OperationFailed.
enum class ErrorCode : std::int32_t {
  NoMatch = 1,  // no open, visible room with a free place
  RoomNameTaken = 2,
  ServerFull = 3,
  NotInRoom = 4,
  AlreadyInRoom = 5,
  NotAllowed = 6,
  InvalidArgument = 7,
  KeptLimit = 8,
};

enum class Operation : std::uint8_t { JoinRandom, CreateRoom, SetPlayerProperties, SetRoomProperties, Rpc, Create };

struct RoomOptions {
  std::int32_t maxPlayers = 0;  // 0: the service's maximum
  bool isVisible = true;
  bool isOpen = true;
  PropertyTable customRoomProperties;
  bool operator==(const RoomOptions&) const = default;
};

struct PlayerInfo {
  std::int32_t playerNumber = 0;
  std::string nickName;
  PropertyTable customProperties;
  bool operator==(const PlayerInfo&) const = default;
};

// Client to service.
struct HelloMsg {
  std::string gameVersion;
  std::string nickName;
  bool operator==(const HelloMsg&) const = default;
};
struct SetNickNameMsg {
  std::string nickName;
  bool operator==(const SetNickNameMsg&) const = default;
};
struct JoinRandomMsg {
  PropertyTable playerProperties;  // the joiner's properties as the room first sees them
  bool operator==(const JoinRandomMsg&) const = default;
};
struct CreateRoomMsg {
  std::string name;
  RoomOptions options;
  PropertyTable playerProperties;
  bool operator==(const CreateRoomMsg&) const = default;
};
struct LeaveRoomMsg {
  bool becomeInactive = false;
  bool operator==(const LeaveRoomMsg&) const = default;
};
struct SetPlayerPropertiesMsg {
  std::int32_t playerNumber = 0;
  PropertyTable changes;
  bool operator==(const SetPlayerPropertiesMsg&) const = default;
};
struct SetRoomPropertiesMsg {
  PropertyTable changes;
  bool operator==(const SetRoomPropertiesMsg&) const = default;
};
struct RpcMsg {
  std::int32_t viewId = 0;
  std::string method;
  RpcTarget target = RpcTarget::All;
  std::vector<NetValue> args;
  bool operator==(const RpcMsg&) const = default;
};
struct CreateObjectMsg {
  std::string prefab;
  NetVector3 position;
  NetQuaternion rotation;
  bool operator==(const CreateObjectMsg&) const = default;
};

using ClientMessage = std::variant<HelloMsg, SetNickNameMsg, JoinRandomMsg, CreateRoomMsg, LeaveRoomMsg,
                                   SetPlayerPropertiesMsg, SetRoomPropertiesMsg, RpcMsg, CreateObjectMsg>;

// Service to client.
struct WelcomeMsg {
  bool operator==(const WelcomeMsg&) const = default;
};
struct RefusedMsg {
  std::string reason;
  bool operator==(const RefusedMsg&) const = default;
};
struct OperationFailedMsg {
  Operation operation = Operation::JoinRandom;
  std::int32_t code = 0;
  std::string message;
  bool operator==(const OperationFailedMsg&) const = default;
};
struct RoomJoinedMsg {
  std::string name;
  RoomOptions options;  // as the room stands, custom properties included
  bool created = false;
  std::int32_t localPlayerNumber = 0;
  std::int32_t masterPlayer = 0;
  std::vector<PlayerInfo> players;  // by player number
  bool operator==(const RoomJoinedMsg&) const = default;
};
struct PlayerEnteredMsg {
  PlayerInfo player;
  bool operator==(const PlayerEnteredMsg&) const = default;
};
struct PlayerLeftMsg {
  std::int32_t playerNumber = 0;
  bool becameInactive = false;
  std::int32_t masterPlayer = 0;  // after the leave
  bool operator==(const PlayerLeftMsg&) const = default;
};
struct LeftRoomMsg {
  bool operator==(const LeftRoomMsg&) const = default;
};
struct PlayerPropertiesMsg {
  std::int32_t playerNumber = 0;
  PropertyTable changes;
  bool operator==(const PlayerPropertiesMsg&) const = default;
};
struct RoomPropertiesMsg {
  PropertyTable changes;
  bool operator==(const RoomPropertiesMsg&) const = default;
};
struct RpcEventMsg {
  std::int32_t senderPlayer = 0;
  std::int32_t viewId = 0;
  std::string method;
  std::vector<NetValue> args;
  bool operator==(const RpcEventMsg&) const = default;
};
struct ObjectCreatedMsg {
  std::int32_t ownerPlayer = 0;
  std::int32_t viewId = 0;
  std::string prefab;
  NetVector3 position;
  NetQuaternion rotation;
  bool operator==(const ObjectCreatedMsg&) const = default;
};
struct ObjectsRemovedMsg {
  std::vector<std::int32_t> viewIds;
  bool operator==(const ObjectsRemovedMsg&) const = default;
};

using ServerMessage = std::variant<WelcomeMsg, RefusedMsg, OperationFailedMsg, RoomJoinedMsg, PlayerEnteredMsg,
                                   PlayerLeftMsg, LeftRoomMsg, PlayerPropertiesMsg, RoomPropertiesMsg,
                                   RpcEventMsg, ObjectCreatedMsg, ObjectsRemovedMsg>;

std::vector<std::uint8_t> encode(const ClientMessage& message);
std::vector<std::uint8_t> encode(const ServerMessage& message);

// False, with the first fault in `error`, for anything but exactly one well-formed message.
bool decode(std::span<const std::uint8_t> bytes, ClientMessage& out, std::string& error,
            const DecodeLimits& limits = {});
bool decode(std::span<const std::uint8_t> bytes, ServerMessage& out, std::string& error,
            const DecodeLimits& limits = {});

}  // namespace nm::net
