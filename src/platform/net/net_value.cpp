/*
 * Names value kinds, turns scalar values into text, and folds a set of property changes into an
 * existing table.
 */
#include "platform/net/net_value.h"

#include <charconv>

namespace nm::net {

std::string_view toString(ValueKind kind) {
  switch (kind) {
    case ValueKind::Null: return "null";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::Bool: return "bool";
    case ValueKind::String: return "string";
    case ValueKind::Bytes: return "bytes";
    case ValueKind::Vector3: return "vector3";
    case ValueKind::Quaternion: return "quaternion";
    case ValueKind::Table: return "table";
  }
  // A variant left valueless by an exception has index npos, which kind() casts to 255; it ends
  // here.
  return "unknown";
}

std::string NetValue::toText() const {
  if (auto s = get<std::string>()) return *s;
  if (auto i = get<std::int32_t>()) return std::to_string(*i);
  if (auto b = get<bool>()) return *b ? "True" : "False";
  if (auto f = get<float>()) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
    return std::string(buffer, result.ptr);
  }
  return {};
}

bool NetValue::operator==(const NetValue& other) const { return value == other.value; }

void mergeProperties(PropertyTable& target, const PropertyTable& changes) {
  for (const auto& [key, value] : changes) {
    // Erasing an absent key does nothing. Target {a:1, b:2} with changes {a:Null, c:3} becomes
    // {b:2, c:3}.
    if (value.isNull()) {
      target.erase(key);
    } else {
      target.insert_or_assign(key, value);
    }
  }
}

}  // namespace nm::net
