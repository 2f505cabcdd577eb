#pragma once
// Internal to the codec: writing values with a msgpack packer and reading them back from an unpacked
// object with every kind and bound checked. Readers never throw; they report the first fault.

#include <msgpack.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/net_value.h"
#include "platform/net/value_codec.h"

namespace nm::net::detail {

// msgpack-cxx packs a float with an integral value as an integer, which would change its kind on the
// wire; floats therefore go through packFloat32, which always writes a float 32.
class Packer : public msgpack::packer<msgpack::sbuffer> {
public:
  explicit Packer(msgpack::sbuffer& buffer) : msgpack::packer<msgpack::sbuffer>(buffer), buffer_(buffer) {}
  void packFloat32(float value);

private:
  msgpack::sbuffer& buffer_;
};

void packValue(Packer& packer, const NetValue& value);
void packTable(Packer& packer, const PropertyTable& table);
void packVector3(Packer& packer, const NetVector3& v);
void packQuaternion(Packer& packer, const NetQuaternion& q);

std::vector<std::uint8_t> toBytes(const msgpack::sbuffer& buffer);

// Unpacks exactly one msgpack object; throws nothing.
bool unpackOne(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, msgpack::object_handle& out,
               std::string& error);

bool readValue(const msgpack::object& object, NetValue& out, std::string& error);
bool readTable(const msgpack::object& object, PropertyTable& out, std::string& error);
bool readInt(const msgpack::object& object, std::int32_t& out, std::string& error);
bool readBool(const msgpack::object& object, bool& out, std::string& error);
bool readString(const msgpack::object& object, std::string& out, std::string& error);
bool readVector3(const msgpack::object& object, NetVector3& out, std::string& error);
bool readQuaternion(const msgpack::object& object, NetQuaternion& out, std::string& error);

}  // namespace nm::net::detail
