#pragma once
// Per-tick stream records: what a view's owner writes on one serialization tick, sent on the stream
// channel as a fixed little-endian record so that the service relays it without re-encoding:
//   u8 'S' | u32 view id | u8 value count | count x (u8 kind, payload)
// Payloads: int and float 4 bytes, bool 1, vector3 12, quaternion 16. A car's pose (position, rotation,
// angular velocity) is 49 bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/net_value.h"

namespace nm::net {

inline constexpr std::uint8_t kStreamRecordTag = 'S';
inline constexpr std::size_t kMaxStreamValues = 16;
inline constexpr std::size_t kStreamHeaderBytes = 6;

// Kinds that can be streamed: the fixed-size ones.
bool isStreamable(ValueKind kind);

// Appends the record to `out`. False when a value is not streamable or there are too many.
bool encodeStreamRecord(std::int32_t viewId, std::span<const NetValue> values, std::vector<std::uint8_t>& out);

// False, with a reason, for anything but exactly one well-formed record.
bool decodeStreamRecord(std::span<const std::uint8_t> bytes, std::int32_t& viewId, std::vector<NetValue>& values,
                        std::string& error);

// The view id of a well-formed record, checking only its header and length; false otherwise. The service
// uses this to relay without decoding the values.
bool peekStreamRecord(std::span<const std::uint8_t> bytes, std::int32_t& viewId, std::string& error);

}  // namespace nm::net
