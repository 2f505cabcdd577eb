/*
 * Turns NetValue trees into msgpack bytes and back. Encoding visits the alternative a value holds
 * and writes into one buffer, with packValue and packTable calling each other for nested tables.
 * Decoding has two passes: unpackOne parses the whole input under the limits, then the read
 * functions check types and copy the contents out. The limits bind decoding only, so a table of 65
 * entries encodes, but a decode with the default maximum of 64 refuses it.
 */
#include "platform/net/value_codec.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/net/msgpack_io.h"

namespace nm::net {
namespace detail {
namespace {

static_assert(std::endian::native == std::endian::little, "the wire floats are copied as little-endian");

// Writes N floats as one extension object: 12 bytes for a vector, 16 for a quaternion. The header
// announces the length, so the body must follow at once with the same size or a reader loses its
// place.
template <std::size_t N>
void packFloatsExt(Packer& packer, std::int8_t type, const float (&values)[N]) {
  char raw[N * 4];
  std::memcpy(raw, values, sizeof raw);
  packer.pack_ext(sizeof raw, type);
  packer.pack_ext_body(raw, sizeof raw);
}

template <std::size_t N>
bool readFloatsExt(const msgpack::object& object, std::int8_t type, float (&values)[N], std::string& error) {
  // EXT is tested first because `via` is a union and its ext member means something only for that
  // type. The size excludes the type byte, so a vector needs exactly 12.
  if (object.type != msgpack::type::EXT || object.via.ext.type() != type || object.via.ext.size != N * 4) {
    error = "expected a " + std::string(type == kExtVector3 ? "vector3" : "quaternion");
    return false;
  }
  // The payload can start at any address, so it is copied rather than read through a float
  // pointer.
  std::memcpy(values, object.via.ext.data(), N * 4);
  return true;
}

}  // namespace

// Writes the FLOAT32 marker and the bits, high byte first as msgpack requires; 1.0f is 0x3f800000
// and becomes ca 3f 80 00 00. The fixed marker keeps whole numbers floats, so readValue does not
// return them as integers.
void Packer::packFloat32(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const char raw[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                       static_cast<char>(bits >> 8), static_cast<char>(bits)};
  buffer_.write(raw, sizeof raw);
}

void packVector3(Packer& packer, const NetVector3& v) {
  const float values[3] = {v.x, v.y, v.z};
  packFloatsExt(packer, kExtVector3, values);
}

void packQuaternion(Packer& packer, const NetQuaternion& q) {
  const float values[4] = {q.x, q.y, q.z, q.w};
  packFloatsExt(packer, kExtQuaternion, values);
}

// The map header states the pair count, so exactly that many keys, each followed by its value,
// must come after it.
void packTable(Packer& packer, const PropertyTable& table) {
  packer.pack_map(static_cast<std::uint32_t>(table.size()));
  for (const auto& [key, value] : table) {
    packer.pack(key);
    packValue(packer, value);
  }
}

// Picks the overload for the alternative the variant holds. A new alternative needs its own
// overload here and a matching case in readValue; an implicit conversion could otherwise pick a
// wrong one.
void packValue(Packer& packer, const NetValue& value) {
  struct Visitor {
    Packer& packer;
    void operator()(std::monostate) const { packer.pack_nil(); }
    void operator()(std::int32_t v) const { packer.pack_int32(v); }
    void operator()(float v) const { packer.packFloat32(v); }
    void operator()(bool v) const { v ? packer.pack_true() : packer.pack_false(); }
    void operator()(const std::string& v) const { packer.pack(v); }
    void operator()(const Bytes& v) const {
      packer.pack_bin(static_cast<std::uint32_t>(v.size()));
      packer.pack_bin_body(reinterpret_cast<const char*>(v.data()), static_cast<std::uint32_t>(v.size()));
    }
    void operator()(const NetVector3& v) const { packVector3(packer, v); }
    void operator()(const NetQuaternion& v) const { packQuaternion(packer, v); }
    void operator()(const PropertyTable& v) const { packTable(packer, v); }
  };
  std::visit(Visitor{packer}, value.value);
}

// Copies the bytes, so the result does not depend on the buffer's lifetime.
std::vector<std::uint8_t> toBytes(const msgpack::sbuffer& buffer) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
  return {data, data + buffer.size()};
}

// Parses one msgpack object. The library reports truncated input, empty input included, and broken
// limits by throwing; these become a false return with a reason.
bool unpackOne(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, msgpack::object_handle& out,
               std::string& error) {
  // The extension limit counts the type byte: a quaternion is 1 + 16.
  const msgpack::unpack_limit limit(limits.maxArrayItems, limits.maxTableEntries, limits.maxStringBytes,
                                    limits.maxBinaryBytes, 17, limits.maxDepth);
  std::size_t offset = 0;
  try {
    out = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, nullptr, nullptr,
                          limit);
  } catch (const std::exception& e) {
    error = std::string("undecodable: ") + e.what();
    return false;
  }
  // unpack stops after the first object and leaves its end in `offset`, so two values back to back
  // parse without an exception and are caught only here.
  if (offset != bytes.size()) {
    error = "trailing bytes after the message";
    return false;
  }
  return true;
}

// msgpack keeps non-negative and negative integers in different union members, hence two range
// checks. 2147483647 passes the first and 2147483648 fails both; -2147483648 passes the second.
bool readInt(const msgpack::object& object, std::int32_t& out, std::string& error) {
  if (object.type == msgpack::type::POSITIVE_INTEGER &&
      object.via.u64 <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    out = static_cast<std::int32_t>(object.via.u64);
    return true;
  }
  if (object.type == msgpack::type::NEGATIVE_INTEGER && object.via.i64 >= std::numeric_limits<std::int32_t>::min()) {
    out = static_cast<std::int32_t>(object.via.i64);
    return true;
  }
  error = "expected a 32-bit integer";
  return false;
}

bool readBool(const msgpack::object& object, bool& out, std::string& error) {
  if (object.type != msgpack::type::BOOLEAN) {
    error = "expected a bool";
    return false;
  }
  out = object.via.boolean;
  return true;
}

bool readString(const msgpack::object& object, std::string& out, std::string& error) {
  if (object.type != msgpack::type::STR) {
    error = "expected a string";
    return false;
  }
  out.assign(object.via.str.ptr, object.via.str.size);
  return true;
}

bool readVector3(const msgpack::object& object, NetVector3& out, std::string& error) {
  float v[3];
  if (!readFloatsExt(object, kExtVector3, v, error)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool readQuaternion(const msgpack::object& object, NetQuaternion& out, std::string& error) {
  float v[4];
  if (!readFloatsExt(object, kExtQuaternion, v, error)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Replaces the contents of `out`. On failure `out` keeps the entries read before the bad one, so
// callers must not use it after false.
bool readTable(const msgpack::object& object, PropertyTable& out, std::string& error) {
  if (object.type != msgpack::type::MAP) {
    error = "expected a property table";
    return false;
  }
  out.clear();
  for (std::uint32_t i = 0; i < object.via.map.size; ++i) {
    const auto& entry = object.via.map.ptr[i];
    std::string key;
    NetValue value;
    if (!readString(entry.key, key, error) || !readValue(entry.val, value, error)) return false;
    // emplace leaves an existing key alone and reports it, so a repeated key fails the table
    // instead of one value silently winning.
    if (!out.emplace(std::move(key), std::move(value)).second) {
      error = "duplicate key in a property table";
      return false;
    }
  }
  return true;
}

// Chooses the NetValue alternative from the wire type. Arrays and 64-bit floats have no case and
// end in the default error.
bool readValue(const msgpack::object& object, NetValue& out, std::string& error) {
  switch (object.type) {
    case msgpack::type::NIL: out = NetValue(); return true;
    case msgpack::type::BOOLEAN: out = NetValue(object.via.boolean); return true;
    case msgpack::type::POSITIVE_INTEGER:
    case msgpack::type::NEGATIVE_INTEGER: {
      std::int32_t v = 0;
      if (!readInt(object, v, error)) return false;
      out = NetValue(v);
      return true;
    }
    // The library holds a 32-bit float widened to double, so narrowing it again loses nothing.
    case msgpack::type::FLOAT32: out = NetValue(static_cast<float>(object.via.f64)); return true;
    case msgpack::type::STR: out = NetValue(std::string(object.via.str.ptr, object.via.str.size)); return true;
    case msgpack::type::BIN: {
      const auto* data = reinterpret_cast<const std::uint8_t*>(object.via.bin.ptr);
      out = NetValue(Bytes(data, data + object.via.bin.size));
      return true;
    }
    case msgpack::type::EXT: {
      if (object.via.ext.type() == kExtVector3) {
        NetVector3 v;
        if (!readVector3(object, v, error)) return false;
        out = NetValue(v);
        return true;
      }
      // Any extension type other than the vector's is tried as a quaternion, so an unknown one
      // fails with "expected a quaternion".
      NetQuaternion q;
      if (!readQuaternion(object, q, error)) return false;
      out = NetValue(q);
      return true;
    }
    case msgpack::type::MAP: {
      // Read into a local table, so a failure inside a nested table leaves `out` untouched.
      PropertyTable table;
      if (!readTable(object, table, error)) return false;
      out = NetValue(std::move(table));
      return true;
    }
    default: error = "unsupported value type"; return false;
  }
}

}  // namespace detail

std::vector<std::uint8_t> encodeValue(const NetValue& value) {
  msgpack::sbuffer buffer;
  detail::Packer packer(buffer);
  detail::packValue(packer, value);
  return detail::toBytes(buffer);
}

bool decodeValue(std::span<const std::uint8_t> bytes, NetValue& out, std::string& error,
                 const DecodeLimits& limits) {
  // Owns the memory the parsed object points into, so it has to live until readValue has copied
  // everything out.
  msgpack::object_handle handle;
  return detail::unpackOne(bytes, limits, handle, error) && detail::readValue(handle.get(), out, error);
}

}  // namespace nm::net
