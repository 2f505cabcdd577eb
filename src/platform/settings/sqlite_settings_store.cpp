#include "platform/settings/sqlite_settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/core/log.h"
#include "platform/settings/durable_file.h"

namespace nm {
namespace {

constexpr int kApplicationId = 0x4E4D5354;  // marks our files among other SQLite databases
// A file with any other version is refused, so raising this number alone makes existing stores
// unusable.
constexpr int kSchemaVersion = 1;
// Compared byte for byte with the stored schema text, so any other layout counts as another schema.
// Floats are kept as their 32-bit pattern: SQLite's REAL turns NaN into NULL.
constexpr std::string_view kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT. Of SQLite's codes just these two condemn the file; a busy or unreadable
// one is an ordinary SettingsError, so the file is not moved aside.
bool meansUnusableFile(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite's text, with the operating system's cause when there is one ("unable to open database file" or
// "disk I/O error" alone does not say why). SQLite does not record the cause of a failed write, so the
// caller may pass errno as it stood right after the failing call.
std::string causeOf(sqlite3* db, int rc, int errnoAfter = 0) {
  std::string cause = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int primary = rc & 0xff;
  const bool fromTheSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                             primary == SQLITE_READONLY || primary == SQLITE_PERM;
  int code = db && fromTheSystem ? sqlite3_system_errno(db) : 0;
  if (code == 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL)) code = errnoAfter;
  if (code != 0) {
    cause += " (" + std::generic_category().message(code) + ")";
  }
  return cause;
}

[[noreturn]] void fail(sqlite3* db, int rc, const std::filesystem::path& path, std::string_view doing) {
  // Copies SQLite's text while the connection is still open, before the exception unwinds the
  // handle that owns it.
  std::string message = "settings store " + path.string() + ": " + std::string(doing) + ": " + causeOf(db, rc);
  if (meansUnusableFile(rc)) throw NotASettingsStore(message);
  throw SettingsError(message);
}

[[noreturn]] void unusable(const std::filesystem::path& path, std::string_view why) {
  throw NotASettingsStore("settings store " + path.string() + ": " + std::string(why));
}

Statement prepare(sqlite3* db, std::string_view sql, const std::filesystem::path& path) {
  sqlite3_stmt* raw = nullptr;
  // PERSISTENT tells SQLite that the statement will be kept and reused, as those in Statements
  // are.
  const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                                    nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) fail(db, rc, path, "preparing a statement");
  return statement;
}

// Runs a statement that returns at most one row and gives its first column as integer, or fallback.
std::int64_t queryInt(sqlite3* db, std::string_view sql, const std::filesystem::path& path, std::int64_t fallback) {
  Statement statement = prepare(db, sql, path);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) return sqlite3_column_int64(statement.get(), 0);
  if (rc != SQLITE_DONE) fail(db, rc, path, "reading the schema");
  return fallback;
}

std::string queryText(sqlite3* db, std::string_view sql, const std::filesystem::path& path) {
  Statement statement = prepare(db, sql, path);
  const int rc = sqlite3_step(statement.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    // The text is copied because SQLite frees it when the statement is finalized on return.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0))) : "";
  }
  if (rc != SQLITE_DONE) fail(db, rc, path, "reading the schema");
  return {};
}

void execute(sqlite3* db, std::string_view sql, const std::filesystem::path& path, std::string_view doing) {
  // sqlite3_exec runs each statement in the string, which createSchema() needs; prepare() would
  // compile just the first. It wants a terminated string, hence the copy.
  const int rc = sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, path, doing);
}

void checkIntact(sqlite3* db, const std::filesystem::path& path) {
  // The argument 1 stops the check at the first problem, whose description goes into the message.
  if (std::string verdict = queryText(db, "PRAGMA quick_check(1)", path); verdict != "ok") {
    unusable(path, "damaged (" + verdict + ")");
  }
}

// Nothing is written before the file is known to be empty or ours, so a foreign file stays as it was.
bool isEmptyDatabase(sqlite3* db, const std::filesystem::path& path) {
  const std::int64_t applicationId = queryInt(db, "PRAGMA application_id", path, 0);
  const std::int64_t objects = queryInt(db, "SELECT count(*) FROM sqlite_schema", path, 0);
  // A new file gives 0 for both. A database with no application id but three tables fails this
  // test and then the next one, so it is refused rather than filled.
  if (applicationId == 0 && objects == 0) return true;
  if (applicationId != kApplicationId) unusable(path, "another application's database");
  if (queryInt(db, "PRAGMA user_version", path, 0) != kSchemaVersion) unusable(path, "unknown schema version");
  if (queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", path) !=
      kCreateTable) {
    unusable(path, "unexpected schema");
  }
  return false;
}

// False when the file system offers none: the store then keeps a rollback journal.
bool useWriteAheadLog(sqlite3* db, const std::filesystem::path& path) {
  if (queryText(db, "PRAGMA journal_mode = WAL", path) == "wal") return true;
  logWarning("settings store " + path.string() + ": write-ahead log not available; using a rollback journal");
  return false;
}

void createSchema(sqlite3* db, const std::filesystem::path& path) {
  execute(db,
          "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
              "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + std::string(kCreateTable) +
              "; COMMIT;",
          path, "creating the schema");
}

// A new store holds nothing a power loss could take, so it is built without a flush per step (a rollback
// journal for the switch to the log, then the schema) and reaches the disk once, whole: the checkpoint
// flushes the log and then the file, so the file never depends on a log that outlived it.
void createStore(sqlite3* db, const std::filesystem::path& path) {
  execute(db, "PRAGMA synchronous = OFF", path, "setting durability");
  if (useWriteAheadLog(db, path)) {
    createSchema(db, path);
    execute(db, "PRAGMA synchronous = NORMAL; PRAGMA wal_checkpoint", path, "creating the schema");
  } else {
    execute(db, "PRAGMA synchronous = FULL", path, "setting durability");
    createSchema(db, path);
  }
  syncDirectory(path.parent_path());
}

// The view points into SQLite's memory and ends with the next step or reset, so callers copy it at
// once. A NULL column reads as empty text.
std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// SQLite's default limit on one value.
constexpr std::size_t kMaxTextBytes = 1'000'000'000;

bool inRange(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// Refuses what SQLite would open badly or not at all: a folder, a FIFO (reading it would block), a device,
// a symbolic link to nothing (SQLite would create the file where it points).
void checkIsFileOrMissing(const std::filesystem::path& path) {
  std::error_code error;
  const auto link = std::filesystem::symlink_status(path, error);
  // A missing file is fine, since SQLite creates it. On an error the check passes and leaves
  // sqlite3_open_v2() to report the cause.
  if (error || link.type() == std::filesystem::file_type::not_found) return;
  const auto target = std::filesystem::status(path, error);
  std::string_view why;
  if (target.type() == std::filesystem::file_type::not_found) {
    why = "a symbolic link to a missing file";
  } else if (target.type() == std::filesystem::file_type::directory) {
    why = "a folder, not a file";
  } else if (target.type() != std::filesystem::file_type::regular) {
    why = "not a regular file";
  }
  if (!why.empty()) throw SettingsError("settings store " + path.string() + ": " + std::string(why));
}

DbHandle connect(const std::string& name, int flags, const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) fail(db.get(), rc, path, "opening");
  sqlite3_busy_timeout(db.get(), 5000);
  return db;
}

// The "file:" URI of path for reading the file as it stands: no locks, no shared memory, no log.
std::string immutableUri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(path).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("/-._~").find(c) != std::string_view::npos;
    if (plain) {
      uri += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

struct SqliteSettingsStore::Statements {
  Statement begin, commit, rollback, upsert, erase, eraseAll, syncFull, syncNormal, touch;
};

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::filesystem::path& path, Access access) {
  checkIsFileOrMissing(path);
  if (access == Access::Read) return openReadOnly(path);
  DbHandle db = connect(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path);
  // SQLite quietly opens a write-protected file for reading only; a writer would then fail every commit.
  if (access == Access::Write && sqlite3_db_readonly(db.get(), "main") == 1) {
    throw SettingsError("settings store " + path.string() + ": read-only (" +
                        std::generic_category().message(EACCES) + ")");
  }

  // The first statement reads the file header: a file that is not SQLite fails here.
  const bool empty = isEmptyDatabase(db.get(), path);
  checkIntact(db.get(), path);
  if (empty) {
    createStore(db.get(), path);
  } else {
    useWriteAheadLog(db.get(), path);
  }
  execute(db.get(), "PRAGMA synchronous = NORMAL", path, "setting durability");

  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path, db.release(), false));
  store->load(false);
  return store;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openReadOnly(const std::filesystem::path& path) {
  auto attempt = [&path](const std::string& name, int flags) {
    DbHandle db = connect(name, flags, path);
    const bool empty = isEmptyDatabase(db.get(), path);
    checkIntact(db.get(), path);
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(path, db.release(), true));
    store->load(empty);
    return store;
  };
  std::error_code error;
  // Nothing there yet: an empty store that lives in memory, so reading makes no file.
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) {
    return attempt(":memory:", SQLITE_OPEN_READWRITE);
  }
  try {
    return attempt(path.string(), SQLITE_OPEN_READONLY);
  } catch (const NotASettingsStore&) {
    throw;
  } catch (const SettingsError&) {
    // Reading a write-ahead-log store takes a shared-memory file beside it, which a write-protected folder
    // does not let this user make. With no log left beside the store, the file alone holds every commit.
    if (std::filesystem::exists(path.string() + "-wal", error) || error) throw;
    return attempt(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path path, sqlite3* db, bool readOnly)
    : path_(std::move(path)), db_(db), statements_(std::make_unique<Statements>()), readOnly_(readOnly) {}

SqliteSettingsStore::~SqliteSettingsStore() {
  try {
    // A destructor must not let an exception out, so a failed last commit is logged and its writes
    // are given up.
    commit();
  } catch (const SettingsError& error) {
    logError(std::string("lost the last settings writes: ") + error.what());
  }
  // The statements belong to the connection, so they are finalized before it is closed.
  statements_.reset();
  sqlite3_close_v2(db_);
}

void SqliteSettingsStore::load(bool empty) {
  if (!readOnly_) {
    Statements& s = *statements_;
    s.begin = prepare(db_, "BEGIN IMMEDIATE", path_);
    s.commit = prepare(db_, "COMMIT", path_);
    s.rollback = prepare(db_, "ROLLBACK", path_);
    s.upsert = prepare(db_,
                       "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       path_);
    s.erase = prepare(db_, "DELETE FROM settings WHERE key = ?1", path_);
    s.eraseAll = prepare(db_, "DELETE FROM settings", path_);
    s.syncFull = prepare(db_, "PRAGMA synchronous = FULL", path_);
    s.syncNormal = prepare(db_, "PRAGMA synchronous = NORMAL", path_);
    // Rewrites the header page with the value it holds: a commit with something to flush.
    s.touch = prepare(db_, "PRAGMA user_version = " + std::to_string(kSchemaVersion), path_);
  }
  if (empty) return;  // an empty file opened read-only: no table yet

  Statement rows = prepare(db_, "SELECT key, kind, value FROM settings", path_);
  int rc;
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
      unusable(path_, "damaged row");
    }
    const std::int64_t kind = sqlite3_column_int64(row, 1);
    const int valueType = sqlite3_column_type(row, 2);
    const std::int64_t number = sqlite3_column_int64(row, 2);
    SettingsValue value;
    if (kind == static_cast<int>(SettingsKind::Int) && valueType == SQLITE_INTEGER &&
        inRange(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())) {
      value = static_cast<std::int32_t>(number);
    } else if (kind == static_cast<int>(SettingsKind::Float) && valueType == SQLITE_INTEGER &&
               inRange(number, 0, std::numeric_limits<std::uint32_t>::max())) {
      value = std::bit_cast<float>(static_cast<std::uint32_t>(number));
    } else if (kind == static_cast<int>(SettingsKind::String) && valueType == SQLITE_TEXT) {
      value = std::string(columnText(row, 2));
    } else {
      unusable(path_, "damaged row");
    }
    cache_.emplace(std::string(columnText(row, 0)), Slot{std::move(value)});
  }
  if (rc != SQLITE_DONE) fail(db_, rc, path_, "reading");
}

const SettingsValue* SqliteSettingsStore::find(std::string_view key) const {
  auto it = cache_.find(key);
  // A deleted key stays cached with present false until the commit, which needs its name to delete
  // the row. Until then it must read as missing.
  return it == cache_.end() || !it->second.present ? nullptr : &it->second.value;
}

void SqliteSettingsStore::put(std::string_view key, SettingsValue value) {
  const auto* text = std::get_if<std::string>(&value);
  // Tested before the cache changes, so a refused write leaves the old value. The limit also keeps
  // the sizes within int for the casts in writePending().
  if (key.size() > kMaxTextBytes || (text && text->size() > kMaxTextBytes)) {
    throw SettingsError("settings store " + path_.string() + ": key or text too long to store");
  }
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    it = cache_.emplace(std::string(key), Slot{std::move(value)}).first;
  } else {
    it->second.value = std::move(value);
    it->second.present = true;
  }
  markDirty(*it);
}

void SqliteSettingsStore::deleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end() || !it->second.present) return;
  it->second.present = false;
  // Releases the old value, perhaps a long string, while the entry waits for the commit.
  it->second.value = std::int32_t{0};
  markDirty(*it);
}

void SqliteSettingsStore::deleteAll() {
  // An empty cache means an empty table with nothing pending.
  clearAll_ = clearAll_ || !cache_.empty();
  // dirty_ points into cache_, so both are emptied together. Later writes queue afresh and run
  // after the wipe: set a, deleteAll, set b commits as a delete of all rows and an upsert of b.
  cache_.clear();
  dirty_.clear();
}

std::vector<SettingsEntry> SqliteSettingsStore::entries() const {
  std::vector<SettingsEntry> result;
  result.reserve(cache_.size());
  for (const auto& [key, slot] : cache_) {
    if (slot.present) result.push_back({key, slot.value});
  }
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return result;
}

void SqliteSettingsStore::abandonPendingWrites() {
  for (Cache::value_type* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  clearAll_ = false;
  durableAsked_ = false;
}

void SqliteSettingsStore::markDirty(Cache::value_type& node) {
  // The flag queues a key once however often it is written, so ten writes between commits become
  // one upsert of the last value. The queue holds pointers, so an entry must not leave cache_
  // while it is queued.
  if (node.second.dirty) return;
  node.second.dirty = true;
  dirty_.push_back(&node);
}

void SqliteSettingsStore::commit() {
  if (!hasPendingWrites()) {
    durableAsked_ = false;  // nothing written since the last full sync
    return;
  }
  if (readOnly_) throw SettingsError("settings store " + path_.string() + ": opened for reading only");
  const bool durable = durableAsked_;
  Statements& s = *statements_;
  auto relax = [&s] {
    sqlite3_step(s.syncNormal.get());
    sqlite3_reset(s.syncNormal.get());
  };
  try {
    if (durable) step(s.syncFull.get());
    writePending();
  } catch (const SettingsError&) {
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(s.rollback.get());
      sqlite3_reset(s.rollback.get());
    }
    if (durable) relax();
    throw;
  }
  if (durable) relax();
  unsynced_ = !durable;
  durableAsked_ = false;
  for (Cache::value_type* node : dirty_) {
    node->second.dirty = false;
    if (!node->second.present) cache_.erase(cache_.find(node->first));
  }
  dirty_.clear();
  clearAll_ = false;
}

void SqliteSettingsStore::step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  const int errnoAfter = errno;
  if (rc != SQLITE_DONE) {
    std::string message = causeOf(db_, rc, errnoAfter);
    sqlite3_reset(statement);
    throw SettingsError("settings store " + path_.string() + ": committing: " + message);
  }
  sqlite3_reset(statement);
}

void SqliteSettingsStore::writePending() {
  Statements& s = *statements_;
  step(s.begin.get());
  if (clearAll_) step(s.eraseAll.get());
  // A durable commit asked for with nothing written: earlier commits still wait for their flush.
  if (!clearAll_ && dirty_.empty()) step(s.touch.get());
  for (const Cache::value_type* node : dirty_) {
    const std::string& key = node->first;
    const Slot& slot = node->second;
    sqlite3_stmt* statement = slot.present ? s.upsert.get() : s.erase.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (slot.present) {
      sqlite3_bind_int(statement, 2, static_cast<int>(slot.value.index()));
      if (const auto* i = std::get_if<std::int32_t>(&slot.value)) {
        sqlite3_bind_int64(statement, 3, *i);
      } else if (const auto* f = std::get_if<float>(&slot.value)) {
        sqlite3_bind_int64(statement, 3, std::bit_cast<std::uint32_t>(*f));
      } else {
        const std::string& text = std::get<std::string>(slot.value);
        sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    step(statement);
  }
  step(s.commit.get());
}

}  // namespace nm
