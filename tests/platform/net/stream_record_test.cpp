/*
 * Checks the binary form of a stream record: a view id and a list of typed values are encoded,
 * compared with the expected bytes and decoded back. The tests also pin which kinds of value a
 * record may hold and how many, and that decodeStreamRecord and peekStreamRecord both turn down
 * damaged input.
 */
#include "platform/net/stream_record.h"

#include <gtest/gtest.h>

namespace nm::net {
namespace {

TEST(StreamRecord, PoseRoundTripsAsAFixedLittleEndianRecord) {
  const std::vector<NetValue> pose = {NetVector3{1, 2, 3}, NetQuaternion{0, 0, 0, 1}, NetVector3{0, 0.5f, 0}};
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(encodeStreamRecord(1001, pose, bytes));
  // Six bytes of header (tag, four bytes of view id, value count), then a kind byte before each
  // value and 4 bytes per float: 6 + 13 + 17 + 13 = 49.
  ASSERT_EQ(bytes.size(), 49u);
  EXPECT_EQ(bytes[0], 'S');
  // 1001 is 0x3e9, so the low byte e9 comes first.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 1, bytes.begin() + 5)),
            (std::vector<std::uint8_t>{0xe9, 0x03, 0x00, 0x00}));
  EXPECT_EQ(bytes[5], 3);
  EXPECT_EQ(bytes[6], static_cast<std::uint8_t>(ValueKind::Vector3));
  // The x of the first vector, 1.0f, is 0x3f800000, again low byte first.
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 7, bytes.begin() + 11)),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3f}));

  std::int32_t viewId = 0;
  std::vector<NetValue> decoded;
  std::string error;
  ASSERT_TRUE(decodeStreamRecord(bytes, viewId, decoded, error)) << error;
  EXPECT_EQ(viewId, 1001);
  EXPECT_EQ(decoded, pose);
  EXPECT_TRUE(peekStreamRecord(bytes, viewId, error));
}

TEST(StreamRecord, CarriesOnlyFixedSizeKinds) {
  std::vector<std::uint8_t> bytes;
  const std::vector<NetValue> mixed = {std::int32_t{-4}, 2.5f, true};
  ASSERT_TRUE(encodeStreamRecord(1, mixed, bytes));
  std::int32_t viewId = 0;
  std::vector<NetValue> decoded;
  std::string error;
  ASSERT_TRUE(decodeStreamRecord(bytes, viewId, decoded, error));
  EXPECT_EQ(decoded, mixed);

  for (const NetValue& value : {NetValue("text"), NetValue(Bytes{1}), NetValue(PropertyTable{}), NetValue()}) {
    bytes.clear();
    const std::vector<NetValue> one = {value};
    EXPECT_FALSE(encodeStreamRecord(1, one, bytes)) << toString(value.kind());
  }
  bytes.clear();
  // Floats are an accepted kind, so it is the count, one over the limit, that makes this fail.
  EXPECT_FALSE(encodeStreamRecord(1, std::vector<NetValue>(kMaxStreamValues + 1, NetValue(1.0f)), bytes));
}

TEST(StreamRecord, RefusesMalformedRecords) {
  std::vector<std::uint8_t> good;
  const std::vector<NetValue> pose = {NetVector3{}, NetQuaternion{}};
  ASSERT_TRUE(encodeStreamRecord(5, pose, good));
  auto with = [&](auto change) {
    auto bytes = good;
    change(bytes);
    return bytes;
  };
  // The good record holds two values in 36 bytes. The cases are an empty record, one that ends
  // inside the view id, a wrong tag, a byte missing, a byte too many, counts of 3 and 200 with two
  // values present, and kind bytes that a record cannot carry.
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'S', 1, 0, 0},
      with([](auto& b) { b[0] = 'X'; }),
      with([](auto& b) { b.resize(b.size() - 1); }),
      with([](auto& b) { b.push_back(0); }),
      with([](auto& b) { b[5] = 3; }),
      with([](auto& b) { b[5] = 200; }),
      with([](auto& b) { b[6] = static_cast<std::uint8_t>(ValueKind::String); }),
      with([](auto& b) { b[6] = 250; }),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::int32_t viewId = 0;
    std::vector<NetValue> values;
    std::string error;
    EXPECT_FALSE(decodeStreamRecord(cases[i], viewId, values, error)) << "case " << i;
    EXPECT_FALSE(peekStreamRecord(cases[i], viewId, error)) << "case " << i;
  }
}

}  // namespace
}  // namespace nm::net
