#pragma once
// Stored settings in one SQLite file. The whole store is read into memory at open, so a read costs one
// hash lookup; writes go to memory and are written by commit() in one transaction with prepared statements.
// Destruction commits what is still pending.
// Durability: a write-ahead log with synchronous=NORMAL, so a commit is in the operating system's hands
// when it returns (a kill loses nothing) and a power loss can only roll the store back to an earlier
// commit, never damage it; a durable commit runs with synchronous=FULL, which flushes the log, and with it
// every earlier commit, to the disk.

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/settings/settings_store.h"
#include "platform/settings/string_hash.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nm {

// The file exists but is not a settings store: not SQLite, another schema, or damaged. The caller may
// move it aside; nothing in it has been changed.
class NotASettingsStore : public SettingsError {
public:
  using SettingsError::SettingsError;
};

class SqliteSettingsStore final : public SettingsStore {
public:
  // Write refuses a store that could not be written; Read suits a process that never commits: it opens an
  // existing store read-only, so a write-protected file or folder still reads, reads a missing one as
  // empty without making it, and its commit() of any write throws SettingsError.
  enum class Access { Read, Write };

  // Opens the store at path; a writer creates an empty one when the file is missing or empty.
  // Throws NotASettingsStore for an unusable file, SettingsError for anything else (a folder or other
  // non-file at path, busy, no access, or write-protected when Write is asked for).
  static std::unique_ptr<SqliteSettingsStore> open(const std::filesystem::path& path,
                                                   Access access = Access::Write);

  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  std::vector<SettingsEntry> entries() const override;
  void commit() override;
  bool hasPendingWrites() const override { return clearAll_ || !dirty_.empty() || (durableAsked_ && unsynced_); }
  void requireDurableCommit() override { durableAsked_ = true; }
  // For an owner that gives up on a failing store before destroying it: the pending writes are dropped
  // (reads still see them) with any durable commit asked for, so destruction tries no commit.
  void abandonPendingWrites();

protected:
  const SettingsValue* find(std::string_view key) const override;
  void put(std::string_view key, SettingsValue value) override;

private:
  struct Slot {
    SettingsValue value;
    bool present = true;  // false: deleted, kept until the deletion is committed
    bool dirty = false;   // listed in dirty_
  };
  using Cache = std::unordered_map<std::string, Slot, StringHash, std::equal_to<>>;

  struct Statements;

  SqliteSettingsStore(std::filesystem::path path, sqlite3* db, bool readOnly);
  static std::unique_ptr<SqliteSettingsStore> openReadOnly(const std::filesystem::path& path);
  void load(bool empty);
  void markDirty(Cache::value_type& node);
  void step(sqlite3_stmt* statement);
  void writePending();

  std::filesystem::path path_;
  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
  Cache cache_;
  std::vector<Cache::value_type*> dirty_;  // nodes of cache_; they stay put when the map rehashes
  bool clearAll_ = false;                  // deleteAll() since the last commit
  bool readOnly_;                          // opened read-only: no write statements, commits refused
  bool durableAsked_ = false;              // the next commit runs with a full sync
  bool unsynced_ = false;                  // a commit since the last full sync
};

}  // namespace nm
