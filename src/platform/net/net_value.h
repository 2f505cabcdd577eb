#pragma once
// The typed values that cross the network: property values, remote-call arguments and stream values.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nm::net {

struct NetVector3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const NetVector3&) const = default;
};

struct NetQuaternion {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const NetQuaternion&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

struct NetValue;
// Keys are case-sensitive. In an update, a Null value removes its key.
using PropertyTable = std::map<std::string, NetValue, std::less<>>;

enum class ValueKind : std::uint8_t { Null, Int, Float, Bool, String, Bytes, Vector3, Quaternion, Table };

std::string_view toString(ValueKind kind);

struct NetValue {
  using Storage = std::variant<std::monostate, std::int32_t, float, bool, std::string, Bytes, NetVector3,
                               NetQuaternion, PropertyTable>;

  NetValue() = default;
  NetValue(std::int32_t v) : value(v) {}
  NetValue(float v) : value(v) {}
  NetValue(bool v) : value(v) {}
  NetValue(std::string v) : value(std::move(v)) {}
  NetValue(const char* v) : value(std::string(v)) {}
  NetValue(Bytes v) : value(std::move(v)) {}
  NetValue(NetVector3 v) : value(v) {}
  NetValue(NetQuaternion v) : value(v) {}
  NetValue(PropertyTable v) : value(std::move(v)) {}

  ValueKind kind() const { return static_cast<ValueKind>(value.index()); }
  bool isNull() const { return kind() == ValueKind::Null; }

  // Null when the value holds another kind.
  template <class T>
  const T* get() const { return std::get_if<T>(&value); }

  // The value as text, the way a label shows it: strings as they are, numbers in decimal, bools as
  // "True"/"False", anything else empty.
  std::string toText() const;

  bool operator==(const NetValue& other) const;

  Storage value;
};

// Applies an update: every key of `changes` replaces the one in `target`; Null values remove theirs.
void mergeProperties(PropertyTable& target, const PropertyTable& changes);

}  // namespace nm::net
