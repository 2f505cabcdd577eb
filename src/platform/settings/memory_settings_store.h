#pragma once
// Stored settings that live only as long as the object: for unit tests, and the fallback the game uses
// when no installation store is installed. commit() only clears the pending flag.

#include <unordered_map>

#include "platform/settings/settings_store.h"
#include "platform/settings/string_hash.h"

namespace nm {

class MemorySettingsStore final : public SettingsStore {
public:
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  std::vector<SettingsEntry> entries() const override;
  void commit() override { pending_ = false; }
  bool hasPendingWrites() const override { return pending_; }

protected:
  const SettingsValue* find(std::string_view key) const override;
  void put(std::string_view key, SettingsValue value) override;

private:
  std::unordered_map<std::string, SettingsValue, StringHash, std::equal_to<>> values_;
  bool pending_ = false;
};

}  // namespace nm
