/*
 * Converts room messages to and from msgpack arrays. One field list per struct drives both
 * directions: encoding visits the variant and packs each listed field, while decoding unpacks the
 * bytes, checks the type code, builds the matching alternative and reads the same fields back.
 * Overloads of packField and readField handle each field type, recursing through vectors and
 * nested records. Field order, field count and variant order therefore define the wire format, and
 * both ends must agree on them.
 */
#include "platform/net/protocol.h"

#include <tuple>
#include <utility>

#include "platform/net/msgpack_io.h"

namespace nm::net {
namespace {

using detail::Packer;

// Each message and record is an array of its fields in this order.
#define NM_FIELDS(Type, ...)                                        \
  [[maybe_unused]] auto fieldsOf([[maybe_unused]] Type& m) { return std::tie(__VA_ARGS__); } \
  [[maybe_unused]] auto fieldsOf([[maybe_unused]] const Type& m) { return std::tie(__VA_ARGS__); }

// std::tie yields references, so one list serves both for packing from a message and for reading
// into it. Adding, removing or moving a field changes the format: a peer with another count
// refuses the message, while swapping two fields of the same type would go unnoticed.
NM_FIELDS(RoomOptions, m.maxPlayers, m.isVisible, m.isOpen, m.customRoomProperties)
NM_FIELDS(PlayerInfo, m.playerNumber, m.nickName, m.customProperties)
NM_FIELDS(HelloMsg, m.gameVersion, m.nickName)
NM_FIELDS(SetNickNameMsg, m.nickName)
NM_FIELDS(JoinRandomMsg, m.playerProperties)
NM_FIELDS(CreateRoomMsg, m.name, m.options, m.playerProperties)
NM_FIELDS(LeaveRoomMsg, m.becomeInactive)
NM_FIELDS(SetPlayerPropertiesMsg, m.playerNumber, m.changes)
NM_FIELDS(SetRoomPropertiesMsg, m.changes)
NM_FIELDS(RpcMsg, m.viewId, m.method, m.target, m.args)
NM_FIELDS(CreateObjectMsg, m.prefab, m.position, m.rotation)
NM_FIELDS(WelcomeMsg)
NM_FIELDS(RefusedMsg, m.reason)
NM_FIELDS(OperationFailedMsg, m.operation, m.code, m.message)
NM_FIELDS(RoomJoinedMsg, m.name, m.options, m.created, m.localPlayerNumber, m.masterPlayer, m.players)
NM_FIELDS(PlayerEnteredMsg, m.player)
NM_FIELDS(PlayerLeftMsg, m.playerNumber, m.becameInactive, m.masterPlayer)
NM_FIELDS(LeftRoomMsg)
NM_FIELDS(PlayerPropertiesMsg, m.playerNumber, m.changes)
NM_FIELDS(RoomPropertiesMsg, m.changes)
NM_FIELDS(RpcEventMsg, m.senderPlayer, m.viewId, m.method, m.args)
NM_FIELDS(ObjectCreatedMsg, m.ownerPlayer, m.viewId, m.prefab, m.position, m.rotation)
NM_FIELDS(ObjectsRemovedMsg, m.viewIds)

#undef NM_FIELDS

template <class T>
concept Record = requires(T& t) { fieldsOf(t); };

// Enums of one byte are packed as uint8. ErrorCode is four bytes wide and falls outside;
// OperationFailedMsg carries its code as a plain int32.
template <class E>
concept SmallEnum = std::is_enum_v<E> && sizeof(E) == 1;

// The highest enumerator of each enum sent on the wire. Appending an enumerator means naming it
// here, or readField refuses the new value.
constexpr std::uint8_t maxOf(RpcTarget) { return static_cast<std::uint8_t>(RpcTarget::OthersKept); }
constexpr std::uint8_t maxOf(Operation) { return static_cast<std::uint8_t>(Operation::Create); }

void packField(Packer& p, std::int32_t v) { p.pack_int32(v); }
void packField(Packer& p, bool v) { v ? p.pack_true() : p.pack_false(); }
void packField(Packer& p, const std::string& v) { p.pack(v); }
void packField(Packer& p, const PropertyTable& v) { detail::packTable(p, v); }
void packField(Packer& p, const NetValue& v) { detail::packValue(p, v); }
void packField(Packer& p, const NetVector3& v) { detail::packVector3(p, v); }
void packField(Packer& p, const NetQuaternion& v) { detail::packQuaternion(p, v); }
template <SmallEnum E>
void packField(Packer& p, E v) { p.pack_uint8(static_cast<std::uint8_t>(v)); }
// Declared ahead because the vector overload calls it for vector<PlayerInfo>. Argument-dependent
// lookup does not search this unnamed namespace, so a later declaration would not be found.
template <Record T>
void packField(Packer& p, const T& record);
template <class T>
void packField(Packer& p, const std::vector<T>& items) {
  p.pack_array(static_cast<std::uint32_t>(items.size()));
  for (const auto& item : items) packField(p, item);
}
template <Record T>
void packField(Packer& p, const T& record) {
  auto fields = fieldsOf(record);
  // A nested record has its own array header but no type code, so a PlayerInfo is an array of
  // three elements.
  p.pack_array(static_cast<std::uint32_t>(std::tuple_size_v<decltype(fields)>));
  std::apply([&](const auto&... field) { (packField(p, field), ...); }, fields);
}

bool readField(const msgpack::object& o, std::int32_t& v, std::string& e) { return detail::readInt(o, v, e); }
bool readField(const msgpack::object& o, bool& v, std::string& e) { return detail::readBool(o, v, e); }
bool readField(const msgpack::object& o, std::string& v, std::string& e) { return detail::readString(o, v, e); }
bool readField(const msgpack::object& o, PropertyTable& v, std::string& e) { return detail::readTable(o, v, e); }
bool readField(const msgpack::object& o, NetValue& v, std::string& e) { return detail::readValue(o, v, e); }
bool readField(const msgpack::object& o, NetVector3& v, std::string& e) { return detail::readVector3(o, v, e); }
bool readField(const msgpack::object& o, NetQuaternion& v, std::string& e) { return detail::readQuaternion(o, v, e); }
template <SmallEnum E>
bool readField(const msgpack::object& o, E& v, std::string& e) {
  std::int32_t raw = 0;
  if (!detail::readInt(o, raw, e)) return false;
  // Checked on the wide integer before the cast: 256 narrowed first would become 0 and pass as the
  // first enumerator.
  if (raw < 0 || raw > maxOf(E{})) {
    e = "enumeration value out of range";
    return false;
  }
  v = static_cast<E>(raw);
  return true;
}
template <Record T>
bool readField(const msgpack::object& o, T& record, std::string& e);
template <class T>
bool readField(const msgpack::object& o, std::vector<T>& items, std::string& e) {
  if (o.type != msgpack::type::ARRAY) {
    e = "expected an array";
    return false;
  }
  // Replaces whatever the vector held and gives every element a slot to be read into. If an
  // element fails, those before it stay filled, so the result counts only when true is returned.
  items.assign(o.via.array.size, T{});
  for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
    if (!readField(o.via.array.ptr[i], items[i], e)) return false;
  }
  return true;
}

// Reads the fields in order from consecutive array elements; stops at the first fault.
template <class Tuple>
bool readFields(const msgpack::object* elements, Tuple fields, std::string& e) {
  // The fold over && runs left to right, which keeps i in step with the fields. There is no bounds
  // check here: callers must first have matched the array size to the field count.
  return std::apply(
      [&](auto&... field) {
        std::size_t i = 0;
        return (readField(elements[i++], field, e) && ...);
      },
      fields);
}

template <Record T>
bool readField(const msgpack::object& o, T& record, std::string& e) {
  auto fields = fieldsOf(record);
  // The count must match exactly, so there are no optional trailing fields, and readFields cannot
  // run past the array.
  constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
  if (o.type != msgpack::type::ARRAY || o.via.array.size != count) {
    e = "expected a record of " + std::to_string(count) + " fields";
    return false;
  }
  return readFields(o.via.array.ptr, fields, e);
}

// Type codes: client messages from 1, service messages from 64, in variant order.
constexpr std::uint8_t kClientBase = 1;
// The ranges do not overlap: nine client messages take 1 to 9 and twelve service messages 64 to
// 75. A message sent in the wrong direction is thus refused by its code. Inserting an alternative
// in the middle of a variant renumbers those after it; appending keeps the old codes.
constexpr std::uint8_t kServerBase = 64;

// The code is the base plus the variant index, and the fields follow it in the same array.
// LeaveRoomMsg has index 4, so it becomes [5, becomeInactive]; LeftRoomMsg has index 6 and no
// fields, so it becomes [70].
template <class Variant>
std::vector<std::uint8_t> encodeMessage(const Variant& message, std::uint8_t base) {
  msgpack::sbuffer buffer;
  Packer packer(buffer);
  std::visit(
      [&](const auto& m) {
        auto fields = fieldsOf(m);
        packer.pack_array(static_cast<std::uint32_t>(1 + std::tuple_size_v<decltype(fields)>));
        packer.pack_uint8(static_cast<std::uint8_t>(base + message.index()));
        std::apply([&](const auto&... field) { (packField(packer, field), ...); }, fields);
      },
      message);
  return detail::toBytes(buffer);
}

// Turns the runtime index into the compile-time one that emplace needs, by trying I = 0, 1, 2 and
// so on. The chosen alternative is built with its defaults before its fields are read, so a failed
// decode can leave `out` changed and partly filled.
template <class Variant, std::size_t I = 0>
bool readAlternative(std::size_t index, const msgpack::object& root, Variant& out, std::string& e) {
  if constexpr (I == std::variant_size_v<Variant>) {
    e = "unknown message type";
    return false;
  } else {
    if (index != I) return readAlternative<Variant, I + 1>(index, root, out, e);
    auto& message = out.template emplace<I>();
    auto fields = fieldsOf(message);
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    // The leading type code counts as an element: RpcMsg has four fields and needs an array of
    // five.
    if (root.via.array.size != 1 + count) {
      e = "wrong field count for message type " + std::to_string(I);
      return false;
    }
    // A message without fields, such as WelcomeMsg, is complete once its length has matched.
    if constexpr (count == 0) {
      return true;
    } else {
      return readFields(root.via.array.ptr + 1, fields, e);
    }
  }
}

template <class Variant>
bool decodeMessage(std::span<const std::uint8_t> bytes, Variant& out, std::string& error,
                   const DecodeLimits& limits, std::uint8_t base) {
  msgpack::object_handle handle;
  if (!detail::unpackOne(bytes, limits, handle, error)) return false;
  const msgpack::object& root = handle.get();
  // The element type is checked before via.u64 is read, because `via` is a union and holds an
  // unsigned number only for POSITIVE_INTEGER.
  if (root.type != msgpack::type::ARRAY || root.via.array.size == 0 ||
      root.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
    error = "a message is an array starting with its type";
    return false;
  }
  const std::uint64_t code = root.via.array.ptr[0].via.u64;
  // With this range check the subtraction below cannot wrap, and the index names an existing
  // alternative.
  if (code < base || code >= base + std::variant_size_v<Variant>) {
    error = "unknown message type " + std::to_string(code);
    return false;
  }
  return readAlternative(static_cast<std::size_t>(code - base), root, out, error);
}

}  // namespace

std::vector<std::uint8_t> encode(const ClientMessage& message) { return encodeMessage(message, kClientBase); }
std::vector<std::uint8_t> encode(const ServerMessage& message) { return encodeMessage(message, kServerBase); }

bool decode(std::span<const std::uint8_t> bytes, ClientMessage& out, std::string& error, const DecodeLimits& limits) {
  return decodeMessage(bytes, out, error, limits, kClientBase);
}

bool decode(std::span<const std::uint8_t> bytes, ServerMessage& out, std::string& error, const DecodeLimits& limits) {
  return decodeMessage(bytes, out, error, limits, kServerBase);
}

}  // namespace nm::net
