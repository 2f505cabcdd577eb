/*
 * Checks that values and messages come back unchanged after encoding and decoding, and that bad
 * bytes are refused with an error text. The round-trip tests feed the encoder's output to the
 * decoder, while the refusal tests mostly build their input by hand with packed or as raw bytes.
 * Each test walks a table of cases and names the failing one in its output.
 */
#include "platform/net/protocol.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "platform/net/value_codec.h"

namespace nm::net {
namespace {

// Mixes simple, nested and empty values in one table, so a message that carries it exercises the
// value codec in depth. The bytes entry contains a zero, which would cut it short if it were
// handled as a C string.
PropertyTable sampleTable() {
  return PropertyTable{{"Name", "Ada"},
                       {"PlayerTexture", Bytes{0x89, 'P', 'N', 'G', 0}},
                       {"SelectedWheel", std::int32_t{3}},
                       {"BodyColor", NetVector3{0.25f, 0.5f, 1.0f}},
                       {"Ready", true},
                       {"Speed", 12.5f},
                       {"Spin", NetQuaternion{0, 0.7071f, 0, 0.7071f}},
                       {"Nested", PropertyTable{{"Deep", std::int32_t{-7}}}},
                       {"Gone", NetValue()}};
}

TEST(ValueCodec, RoundTripsEveryKind) {
  // Includes the edges of each kind: the lowest and highest 32-bit integers, empty strings, bytes
  // and tables, and text outside ASCII. The lowest integer is written as a subtraction because
  // 2147483648 does not fit an int. The 5000 bytes pass here, although a string of that length is
  // refused in a later test.
  const std::vector<NetValue> values = {
      NetValue(),
      NetValue(std::int32_t{0}),
      NetValue(std::int32_t{-2147483647 - 1}),
      NetValue(std::int32_t{2147483647}),
      NetValue(-0.5f),
      NetValue(1.0f),
      NetValue(-0.0f),
      NetValue(true),
      NetValue(false),
      NetValue(""),
      NetValue("有名字"),
      NetValue(Bytes{}),
      NetValue(Bytes(5000, 0xAB)),
      NetValue(NetVector3{1, -2, 3.5f}),
      NetValue(NetQuaternion{0.1f, 0.2f, 0.3f, 0.9f}),
      NetValue(PropertyTable{}),
      NetValue(sampleTable()),
  };
  for (const auto& value : values) {
    NetValue decoded;
    std::string error;
    // Stops at the first failed decode, since there is then no decoded value worth comparing.
    ASSERT_TRUE(decodeValue(encodeValue(value), decoded, error)) << toString(value.kind()) << ": " << error;
    EXPECT_EQ(decoded, value) << toString(value.kind());
    // Compared as well as the value, so that a number cannot come back as another kind unnoticed.
    EXPECT_EQ(decoded.kind(), value.kind());
  }
}

TEST(ValueCodec, VectorsTravelAsLittleEndianExtensions) {
  const auto bytes = encodeValue(NetVector3{1.0f, 0, 0});
  // fixext 8 is not it: 12 bytes need ext 8 (0xc7), length 12, type 1, then the floats.
  ASSERT_EQ(bytes.size(), 3u + 12u);
  EXPECT_EQ(bytes[0], 0xc7);
  EXPECT_EQ(bytes[1], 12);
  EXPECT_EQ(bytes[2], kExtVector3);
  // The float 1.0 has the bits 0x3f800000, so the lowest byte comes first here. MessagePack's own
  // floats are big-endian, which is why this order is pinned down.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 3, bytes.begin() + 7)),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3f}));
}

// Lets a case write MessagePack by hand, including input the encoder would not produce. The bytes
// are copied out because the buffer ends with the function.
std::vector<std::uint8_t> packed(auto&& write) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  write(packer);
  return {reinterpret_cast<const std::uint8_t*>(buffer.data()),
          reinterpret_cast<const std::uint8_t*>(buffer.data()) + buffer.size()};
}

TEST(ValueCodec, RefusesWhatBreaksTheLimits) {
  // Wraps the integer 1 in the given number of maps, each with the single key "k"; a depth of 2
  // gives {k: {k: 1}}.
  auto nested = [](int depth) {
    return packed([&](auto& p) {
      for (int i = 0; i < depth; ++i) {
        p.pack_map(1);
        p.pack(std::string("k"));
      }
      p.pack_int32(1);
    });
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The raw rows are hand-made MessagePack. 0xcb starts a 64-bit float, 0x01 0x02 is two complete
  // integers, 0xda 0x00 0x10 announces 16 characters but brings one, and 0xdf with four 0xff bytes
  // announces over four billion pairs and brings none.
  const std::vector<Case> cases = {
      {"empty input", {}},
      {"too deep", nested(7)},
      {"string too long", packed([](auto& p) { p.pack(std::string(5000, 'x')); })},
      {"64-bit integer", packed([](auto& p) { p.pack_int64(1LL << 40); })},
      {"double", {0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}},
      {"array is no value", packed([](auto& p) { p.pack_array(0); })},
      {"non-string key", packed([](auto& p) {
         p.pack_map(1);
         p.pack_int32(1);
         p.pack_int32(2);
       })},
      {"short vector ext", packed([](auto& p) {
         // The type is a known one but the body has 8 bytes, where a vector needs 12.
         p.pack_ext(8, kExtVector3);
         p.pack_ext_body("12345678", 8);
       })},
      {"unknown ext", packed([](auto& p) {
         p.pack_ext(4, 9);
         p.pack_ext_body("1234", 4);
       })},
      {"trailing bytes", {0x01, 0x02}},
      {"truncated", {0xda, 0x00, 0x10, 'a'}},
      {"claims a huge map", {0xdf, 0xff, 0xff, 0xff, 0xff}},
  };
  for (const auto& c : cases) {
    NetValue out;
    std::string error;
    EXPECT_FALSE(decodeValue(c.bytes, out, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  NetValue out;
  std::string error;
  // Five levels pass and seven are refused above, so the limit lies between them; six is not
  // tested.
  EXPECT_TRUE(decodeValue(nested(5), out, error)) << error;
}

TEST(Protocol, RoundTripsEveryClientMessage) {
  // The two flags differ, so a codec that swapped them would fail the comparison.
  const RoomOptions options{2, true, false, {{"Scene", std::int32_t{4}}}};
  const std::vector<ClientMessage> messages = {
      HelloMsg{"v1", "Ada"},
      SetNickNameMsg{"Bob"},
      JoinRandomMsg{sampleTable()},
      CreateRoomMsg{"12345", options, {{"Name", "Ada"}}},
      LeaveRoomMsg{true},
      SetPlayerPropertiesMsg{2, sampleTable()},
      SetRoomPropertiesMsg{{{"Scene", NetValue()}}},
      RpcMsg{7, "SetName", RpcTarget::AllKept, {NetValue("Ada"), NetValue(NetVector3{1, 2, 3}), NetValue()}},
      RpcMsg{1000, "StartTimer", RpcTarget::OthersKept, {}},
      CreateObjectMsg{"Car 3", {1, 2, 3}, {0, 0, 0, 1}},
  };
  for (const auto& message : messages) {
    ClientMessage decoded;
    std::string error;
    ASSERT_TRUE(decode(encode(message), decoded, error)) << message.index() << ": " << error;
    // The index printed on failure is the position of the message type in the variant, which tells
    // which row failed.
    EXPECT_EQ(decoded, message) << message.index();
  }
}

TEST(Protocol, RoundTripsEveryServerMessage) {
  // One player has a full property table and the other an empty one, so the list covers both.
  const std::vector<PlayerInfo> players = {{1, "Ada", sampleTable()}, {2, "Bob", {}}};
  const std::vector<ServerMessage> messages = {
      WelcomeMsg{},
      RefusedMsg{"version mismatch"},
      OperationFailedMsg{Operation::JoinRandom, static_cast<std::int32_t>(ErrorCode::NoMatch), "no match found"},
      RoomJoinedMsg{"777", RoomOptions{2, true, true, {{"Scene", std::int32_t{9}}}}, true, 1, 1, players},
      PlayerEnteredMsg{players[1]},
      PlayerLeftMsg{1, true, 2},
      LeftRoomMsg{},
      PlayerPropertiesMsg{2, {{"SelectedSticker", std::int32_t{0}}}},
      RoomPropertiesMsg{{{"Scene", std::int32_t{1}}}},
      RpcEventMsg{1, 5, "StartTimer", {}},
      ObjectCreatedMsg{2, 1000, "Car 0", {0, 1, 0}, {0, 0, 0, 1}},
      ObjectsRemovedMsg{{1000, 1001}},
  };
  for (const auto& message : messages) {
    ServerMessage decoded;
    std::string error;
    ASSERT_TRUE(decode(encode(message), decoded, error)) << message.index() << ": " << error;
    EXPECT_EQ(decoded, message) << message.index();
  }
}

TEST(Protocol, RefusesMalformedMessages) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const auto hello = encode(ClientMessage(HelloMsg{"v1", "Ada"}));
  // Drops only the last byte, so everything before the final field is still valid.
  std::vector<std::uint8_t> cut(hello.begin(), hello.end() - 1);
  const std::vector<Case> cases = {
      {"not an array", packed([](auto& p) { p.pack_int32(1); })},
      {"empty array", packed([](auto& p) { p.pack_array(0); })},
      {"unknown type", packed([](auto& p) {
         p.pack_array(1);
         p.pack_uint8(60);
       })},
      {"service message sent by a client", encode(ServerMessage(WelcomeMsg{}))},
      {"missing field", packed([](auto& p) {
         // Type 1 takes two strings, as the hello message does, and here only the first is
         // present.
         p.pack_array(2);
         p.pack_uint8(1);
         p.pack(std::string("v1"));
       })},
      {"field of the wrong kind", packed([](auto& p) {
         p.pack_array(3);
         p.pack_uint8(1);
         p.pack_int32(1);
         p.pack(std::string("Ada"));
       })},
      {"target out of range", packed([](auto& p) {
         // All the other fields are well formed, so the target value 9 is the only reason left to
         // refuse this message.
         p.pack_array(5);
         p.pack_uint8(8);
         p.pack_int32(1);
         p.pack(std::string("m"));
         p.pack_uint8(9);
         p.pack_array(0);
       })},
      {"cut short", cut},
  };
  for (const auto& c : cases) {
    ClientMessage out;
    std::string error;
    EXPECT_FALSE(decode(c.bytes, out, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace nm::net
