#pragma once
// The stored settings as game code reaches them: static calls on the installed store. Until a store is
// installed, and after install(nullptr), a built-in in-memory store answers, so the game never
// reaches an empty store.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/memory_settings_store.h"
#include "platform/settings/settings_store.h"

namespace nm {

class Prefs {
public:
  static std::int32_t getInt(std::string_view key, std::int32_t def = 0) { return store().getInt(key, def); }
  static float getFloat(std::string_view key, float def = 0.0f) { return store().getFloat(key, def); }
  static std::string getString(std::string_view key, std::string_view def = "") {
    return store().getString(key, def);
  }
  static bool hasKey(std::string_view key) { return store().hasKey(key); }

  static void setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
  static void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
  static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }
  static void deleteKey(std::string_view key) { store().deleteKey(key); }
  static void deleteAll() { store().deleteAll(); }
  // Throws SettingsError as SettingsStore::commit does.
  static void commit() { store().commit(); }

  // Not owned; the store must outlive its installation. nullptr reinstalls the built-in store.
  static void install(SettingsStore* store);
  static SettingsStore& store();
};

// For tests: installs a fresh in-memory store for its lifetime, then reinstalls the previous one.
class ScopedPrefs {
public:
  ScopedPrefs();
  ~ScopedPrefs();
  ScopedPrefs(const ScopedPrefs&) = delete;
  ScopedPrefs& operator=(const ScopedPrefs&) = delete;

  MemorySettingsStore& store() { return store_; }

private:
  MemorySettingsStore store_;
  SettingsStore* previous_;
};

}  // namespace nm
