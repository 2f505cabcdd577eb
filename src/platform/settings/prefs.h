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

  // Everything written in this frame, before or after the call, and all committed earlier must survive a
  // power loss, not only a kill of the process: the frame's commit flushes it to the disk. Every purchase, reward and race payout asks for it; progress that a
  // power loss may roll back (distance, near-miss counts) does not need to.
  static void requireDurableCommit() { store().requireDurableCommit(); }

  // While a hold lives, frame-end commits wait, so that writes made over several frames (a payout, then
  // the level advance a second later) reach the store in one commit or not at all. Reads see the writes at
  // once as always. The last commit when the session ends does not wait.
  class CommitHold {
  public:
    CommitHold();
    ~CommitHold();
    CommitHold(CommitHold&& other) noexcept : held_(other.held_) { other.held_ = false; }
    CommitHold& operator=(CommitHold&&) = delete;
    CommitHold(const CommitHold&) = delete;
    CommitHold& operator=(const CommitHold&) = delete;

  private:
    bool held_ = true;  // false once moved from
  };
  [[nodiscard]] static CommitHold holdCommits() { return CommitHold(); }
  static bool commitsHeld();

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
