/*
 * Keeps the settings in a hash map, with a flag that tells whether anything changed since the last
 * commit. Writes and deletes change the map at once, so reads see them before commit().
 */
#include "platform/settings/memory_settings_store.h"

#include <algorithm>

namespace nm {

void MemorySettingsStore::deleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    pending_ = true;
  }
}

void MemorySettingsStore::deleteAll() {
  // Clearing an empty store is no write, but an earlier pending one stays pending.
  pending_ = pending_ || !values_.empty();
  values_.clear();
}

std::vector<SettingsEntry> MemorySettingsStore::entries() const {
  std::vector<SettingsEntry> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) result.push_back({key, value});
  // Hash order is arbitrary, so the sort supplies the promised key order.
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return result;
}

const SettingsValue* MemorySettingsStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemorySettingsStore::put(std::string_view key, SettingsValue value) {
  // Looking up by view first avoids building a std::string for a key that exists.
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  pending_ = true;
}

}  // namespace nm
