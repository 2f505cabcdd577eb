/*
 * Encodes and decodes stream records: a tag byte, a four-byte view id, a count byte, then a kind
 * byte and a raw payload for each value. Both readers check the header first and then use
 * walkValues, so peekStreamRecord accepts exactly the records that decodeStreamRecord does.
 * payloadSize is the shared table of which kinds may be streamed and how long they are.
 */
#include "platform/net/stream_record.h"

#include <array>
#include <bit>
#include <cstring>

namespace nm::net {
namespace {

static_assert(std::endian::native == std::endian::little, "stream records are copied as little-endian");
static_assert(sizeof(NetVector3) == 12 && sizeof(NetQuaternion) == 16, "vectors are copied as packed floats");

// Zero means the kind cannot be streamed; isStreamable and walkValues both rely on that.
std::size_t payloadSize(ValueKind kind) {
  switch (kind) {
    case ValueKind::Int:
    case ValueKind::Float: return 4;
    case ValueKind::Bool: return 1;
    case ValueKind::Vector3: return 12;
    case ValueKind::Quaternion: return 16;
    default: return 0;
  }
}

void appendRaw(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// Copies instead of casting the pointer, because payloads are not aligned: the view id starts at
// offset 1.
template <class T>
T readRaw(const std::uint8_t* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// Walks the values of a record whose header is already checked; calls `onValue(kind, payload)` for each.
template <class OnValue>
bool walkValues(std::span<const std::uint8_t> bytes, std::string& error, OnValue onValue) {
  const std::size_t count = bytes[5];
  if (count > kMaxStreamValues) {
    error = "too many stream values";
    return false;
  }
  std::size_t at = kStreamHeaderBytes;
  for (std::size_t i = 0; i < count; ++i) {
    if (at >= bytes.size()) {
      error = "stream record cut short";
      return false;
    }
    const std::uint8_t raw = bytes[at++];
    const auto kind = static_cast<ValueKind>(raw);
    // The range check keeps a byte above the last known kind from reaching payloadSize; it gets
    // size 0 and is refused.
    const std::size_t size = raw <= static_cast<std::uint8_t>(ValueKind::Table) ? payloadSize(kind) : 0;
    if (size == 0) {
      error = "unknown stream value kind";
      return false;
    }
    // Compares what is left rather than at + size; at cannot be past the end here, so the
    // subtraction does not wrap.
    if (bytes.size() - at < size) {
      error = "stream record cut short";
      return false;
    }
    onValue(kind, bytes.data() + at);
    at += size;
  }
  // The values must fill the record exactly: an Int and a Bool take 6 + 5 + 2 = 13 bytes, and a
  // 14th is an error.
  if (at != bytes.size()) {
    error = "trailing bytes after the stream record";
    return false;
  }
  return true;
}

bool readHeader(std::span<const std::uint8_t> bytes, std::int32_t& viewId, std::string& error) {
  if (bytes.size() < kStreamHeaderBytes || bytes[0] != kStreamRecordTag) {
    error = "not a stream record";
    return false;
  }
  viewId = readRaw<std::int32_t>(bytes.data() + 1);
  return true;
}

}  // namespace

bool isStreamable(ValueKind kind) { return payloadSize(kind) != 0; }

// Appends to out. Both checks come before the first write, so a false result leaves out as it was.
bool encodeStreamRecord(std::int32_t viewId, std::span<const NetValue> values, std::vector<std::uint8_t>& out) {
  if (values.size() > kMaxStreamValues) return false;
  for (const auto& value : values) {
    if (!isStreamable(value.kind())) return false;
  }
  // 17 is the largest value: a kind byte and a 16-byte quaternion.
  out.reserve(out.size() + kStreamHeaderBytes + values.size() * 17);
  out.push_back(kStreamRecordTag);
  appendRaw(out, &viewId, 4);
  out.push_back(static_cast<std::uint8_t>(values.size()));
  for (const auto& value : values) {
    out.push_back(static_cast<std::uint8_t>(value.kind()));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) {
            out.push_back(v ? 1 : 0);
          } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                               std::is_same_v<T, NetVector3> || std::is_same_v<T, NetQuaternion>) {
            appendRaw(out, &v, sizeof v);
          }
        },
        value.value);
  }
  return true;
}

// A false result can leave values partly filled, since they are added as the walk goes.
bool decodeStreamRecord(std::span<const std::uint8_t> bytes, std::int32_t& viewId, std::vector<NetValue>& values,
                        std::string& error) {
  values.clear();
  if (!readHeader(bytes, viewId, error)) return false;
  return walkValues(bytes, error, [&](ValueKind kind, const std::uint8_t* p) {
    switch (kind) {
      case ValueKind::Int: values.emplace_back(readRaw<std::int32_t>(p)); break;
      case ValueKind::Float: values.emplace_back(readRaw<float>(p)); break;
      case ValueKind::Bool: values.emplace_back(*p != 0); break;
      case ValueKind::Vector3: {
        const auto f = readRaw<std::array<float, 3>>(p);
        values.emplace_back(NetVector3{f[0], f[1], f[2]});
        break;
      }
      case ValueKind::Quaternion: {
        const auto f = readRaw<std::array<float, 4>>(p);
        values.emplace_back(NetQuaternion{f[0], f[1], f[2], f[3]});
        break;
      }
      default: break;
    }
  });
}

// Checks the whole record without building values, so a relay can pass the original bytes on.
bool peekStreamRecord(std::span<const std::uint8_t> bytes, std::int32_t& viewId, std::string& error) {
  if (!readHeader(bytes, viewId, error)) return false;
  return walkValues(bytes, error, [](ValueKind, const std::uint8_t*) {});
}

}  // namespace nm::net
