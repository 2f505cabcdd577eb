#pragma once
// The stored settings: one flat namespace of text keys, each holding a 32-bit integer, a 32-bit float or a
// UTF-8 string. Reads see the latest write at once; commit() makes the pending writes durable. Every
// backend shares the read rules below, so the kind of a key and the caller's default behave the same.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nm {

enum class SettingsKind { Int, Float, String };

std::string_view toString(SettingsKind kind);

// The alternative's index is its SettingsKind.
using SettingsValue = std::variant<std::int32_t, float, std::string>;

inline SettingsKind kindOf(const SettingsValue& value) { return static_cast<SettingsKind>(value.index()); }

struct SettingsEntry {
  std::string key;
  SettingsValue value;

  SettingsKind kind() const { return kindOf(value); }
  bool operator==(const SettingsEntry&) const = default;
};

// A store that cannot be opened, read or committed.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
  virtual ~SettingsStore() = default;

  // A missing key, or a key that holds another kind, reads as the default.
  std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.0f) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  bool hasKey(std::string_view key) const { return find(key) != nullptr; }

  // A write replaces the key's value and kind.
  void setInt(std::string_view key, std::int32_t value) { put(key, SettingsValue(value)); }
  void setFloat(std::string_view key, float value) { put(key, SettingsValue(value)); }
  void setString(std::string_view key, std::string_view value) { put(key, SettingsValue(std::string(value))); }
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;

  // Every present key, sorted by key (byte order).
  virtual std::vector<SettingsEntry> entries() const = 0;

  // Makes every write since the last commit durable, all or nothing. Costs nothing when none is pending.
  // A commit survives a kill of the process as soon as it returns; it survives a power loss once a durable
  // commit (below) has followed it. A power loss never leaves the store damaged or half committed.
  // Throws SettingsError when the backend fails; the writes then stay pending for the next commit.
  virtual void commit() = 0;
  // True while commit() has work: writes, or a durable commit asked for.
  virtual bool hasPendingWrites() const = 0;

  // Everything written before the next commit (and all committed earlier) must survive a power loss, not
  // only a kill: that commit syncs it to the disk before it returns (one disk flush). For a purchase, a
  // reward, a race's payout.
  virtual void requireDurableCommit() {}

protected:
  // The present value under key, or nullptr; valid until the next write.
  virtual const SettingsValue* find(std::string_view key) const = 0;
  virtual void put(std::string_view key, SettingsValue value) = 0;
};

}  // namespace nm
