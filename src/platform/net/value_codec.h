#pragma once
// The wire encoding of values (msgpack; vectors and quaternions as extension types of little-endian
// floats) and the limits every decode enforces.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/net_value.h"

namespace nm::net {

// Bounds on anything decoded from a peer. A message breaking one is malformed as a whole.
struct DecodeLimits {
  std::size_t maxDepth = 6;                // nesting of arrays and tables, the message itself included
  std::size_t maxArrayItems = 256;
  std::size_t maxTableEntries = 64;
  std::size_t maxStringBytes = 4096;
  std::size_t maxBinaryBytes = 192 * 1024;  // room for a player's picture
};

inline constexpr std::int8_t kExtVector3 = 1;
inline constexpr std::int8_t kExtQuaternion = 2;

std::vector<std::uint8_t> encodeValue(const NetValue& value);

// False, with a reason in `error`, when the bytes are not exactly one value within the limits.
bool decodeValue(std::span<const std::uint8_t> bytes, NetValue& out, std::string& error,
                 const DecodeLimits& limits = {});

}  // namespace nm::net
