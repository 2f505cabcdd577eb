/*
 * Implements the typed reads that the stores share, on top of their find(). The kind is checked
 * and never converted: an int 3 read through getFloat() gives the default, not 3.0.
 */
#include "platform/settings/settings_store.h"

namespace nm {

std::string_view toString(SettingsKind kind) {
  switch (kind) {
    case SettingsKind::Int: return "int";
    case SettingsKind::Float: return "float";
    case SettingsKind::String: return "string";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t def) const {
  const SettingsValue* value = find(key);
  // get_if gives null for another kind, where std::get would throw.
  const auto* held = value ? std::get_if<std::int32_t>(value) : nullptr;
  return held ? *held : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
  const SettingsValue* value = find(key);
  const auto* held = value ? std::get_if<float>(value) : nullptr;
  return held ? *held : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
  const SettingsValue* value = find(key);
  const auto* held = value ? std::get_if<std::string>(value) : nullptr;
  // Returns a copy, which stays valid after later writes to the key.
  return held ? *held : std::string(def);
}

}  // namespace nm
