/*
 * Keeps leaderboard scores and refused claims in one SQLite database and hands both back as plain
 * structs. openSqliteScoreStore opens the file and creates the tables before it passes the
 * connection to a SqliteScoreStore, which closes it when destroyed. Each operation prepares its
 * own Statement, binds by position, steps it and lets the destructor finalize it. A failed prepare
 * or step goes through fail(), which copies the connection's message into error_, and the caller
 * gets nullopt or false.
 */
#include "leaderboard/sqlite_score_store.h"

#include <sqlite3.h>

namespace nm::leaderboard {
namespace {

// IF NOT EXISTS lets this run at every open. The primary key allows one row per mode, scene and
// player, and kRecord's ON CONFLICT depends on it. AUTOINCREMENT never reuses an id, so a larger
// id is a later refusal; trimming and listing go by id, not by refused_at.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores(
  mode INTEGER NOT NULL, scene INTEGER NOT NULL, player TEXT NOT NULL,
  points REAL NOT NULL, km REAL NOT NULL, near_misses INTEGER NOT NULL, car INTEGER NOT NULL,
  seed INTEGER NOT NULL, recorded_at INTEGER NOT NULL,
  PRIMARY KEY(mode, scene, player));
CREATE TABLE IF NOT EXISTS refusals(
  id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT NOT NULL, mode INTEGER NOT NULL, scene INTEGER NOT NULL,
  claimed_points REAL NOT NULL, reason TEXT NOT NULL, refused_at INTEGER NOT NULL);
)sql";

// Only a score above the stored one replaces it; changes() tells whether it did.
constexpr const char* kRecord = R"sql(
INSERT INTO scores(mode, scene, player, points, km, near_misses, car, seed, recorded_at)
VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)
ON CONFLICT(mode, scene, player) DO UPDATE SET
  points = excluded.points, km = excluded.km, near_misses = excluded.near_misses, car = excluded.car,
  seed = excluded.seed, recorded_at = excluded.recorded_at
WHERE excluded.points > scores.points)sql";

// BINARY collation orders names bytewise, as Redis orders equal scores.
constexpr const char* kTop = R"sql(
SELECT player, mode, scene, points, km, near_misses, car, seed, recorded_at FROM (
  SELECT *, ROW_NUMBER() OVER (PARTITION BY mode, scene ORDER BY points DESC, player COLLATE BINARY) AS place
  FROM scores WHERE (?1 < 0 OR mode = ?1) AND (?2 = 0 OR scene = ?2))
WHERE place <= ?3 ORDER BY mode, scene, place)sql";

constexpr const char* kRefuse = R"sql(
INSERT INTO refusals(player, mode, scene, claimed_points, reason, refused_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6))sql";
// Works on ids, not on a row count: with ids 1 to 105 and ?1 = 100, the bound is 105 - 100 = 5 and
// rows 1 to 5 go. On an empty table MAX is NULL, so nothing matches.
constexpr const char* kTrimRefusals = "DELETE FROM refusals WHERE id <= (SELECT MAX(id) FROM refusals) - ?1";
constexpr const char* kRefusals = R"sql(
SELECT player, mode, scene, claimed_points, reason, refused_at FROM refusals ORDER BY id DESC LIMIT ?1)sql";

// Owns one prepared statement, so an early return in the store still releases it. Test ok() before
// binding. Parameter indexes start at 1, column indexes at 0.
class Statement {
public:
  // The -1 reads the SQL up to its terminating zero. When preparing fails, SQLite leaves the
  // pointer null, which is what ok() tests.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  // Finalizing a null statement does nothing, so a failed prepare needs no case of its own.
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  Statement& bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  Statement& bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string may go away
    // before step().
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(statement_); }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double real(int column) const { return sqlite3_column_double(statement_, column); }
  std::string text(int column) const {
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form just
    // returned. A NULL column gives a null pointer and reads as an empty string.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
  }

private:
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteScoreStore final : public ScoreStore {
public:
  explicit SqliteScoreStore(sqlite3* db) : db_(db) {}
  // Statements are locals of the methods below, so none is left open here to keep the connection
  // from closing.
  ~SqliteScoreStore() override { sqlite3_close(db_); }
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  // True means the row was inserted or improved, false that the stored score stands, nullopt that
  // SQLite failed. With 500 stored, another 500 gives false and 501 gives true.
  std::optional<bool> record(const Score& s) override {
    Statement insert(db_, kRecord);
    if (!insert.ok()) {
      fail();
      return std::nullopt;
    }
    // A plain int would be ambiguous between the integer and double overloads of bind. The braces
    // name the type and reject a narrowing conversion at compile time.
    insert.bind(1, std::int64_t{s.mode}).bind(2, std::int64_t{s.scene}).bind(3, s.player).bind(4, double{s.points});
    insert.bind(5, double{s.km}).bind(6, std::int64_t{s.nearMisses}).bind(7, std::int64_t{s.car});
    insert.bind(8, std::int64_t{s.seed}).bind(9, s.recordedAt);
    if (insert.step() != SQLITE_DONE) {
      fail();
      return std::nullopt;
    }
    // Must follow the step directly: another write on this connection would replace the count.
    return sqlite3_changes(db_) > 0;
  }

  // Insert and trim commit separately, so false can also mean that the refusal was stored but the
  // trim failed.
  bool refuse(const Refusal& r) override {
    Statement insert(db_, kRefuse);
    if (!insert.ok()) return fail();
    insert.bind(1, r.player).bind(2, std::int64_t{r.mode}).bind(3, std::int64_t{r.scene});
    insert.bind(4, double{r.claimedPoints}).bind(5, r.reason).bind(6, r.refusedAt);
    if (insert.step() != SQLITE_DONE) return fail();
    Statement trim(db_, kTrimRefusals);
    if (!trim.ok()) return fail();
    trim.bind(1, static_cast<std::int64_t>(kKeptRefusals));
    return trim.step() == SQLITE_DONE || fail();
  }

  // A negative mode selects every mode and scene 0 every scene. The limit applies per board: a top
  // of 10 over 3 boards returns up to 30 rows.
  std::optional<std::vector<Score>> top(const TableQuery& query) override {
    Statement select(db_, kTop);
    if (!select.ok()) {
      fail();
      return std::nullopt;
    }
    select.bind(1, std::int64_t{query.mode}).bind(2, std::int64_t{query.scene});
    select.bind(3, static_cast<std::int64_t>(query.top));
    std::vector<Score> rows;
    int status = select.step();
    for (; status == SQLITE_ROW; status = select.step()) {
      rows.push_back(Score{.player = select.text(0),
                           .mode = static_cast<int>(select.integer(1)),
                           .scene = static_cast<int>(select.integer(2)),
                           .points = static_cast<float>(select.real(3)),
                           .km = static_cast<float>(select.real(4)),
                           .nearMisses = static_cast<int>(select.integer(5)),
                           .car = static_cast<int>(select.integer(6)),
                           .seed = static_cast<std::uint32_t>(select.integer(7)),
                           .recordedAt = select.integer(8)});
    }
    // The loop stops at anything but a row. Without this test, a read that broke off midway would
    // pass for a complete, shorter table.
    if (status != SQLITE_DONE) {
      fail();
      return std::nullopt;
    }
    return rows;
  }

  std::optional<std::vector<Refusal>> refusals(std::size_t count) override {
    Statement select(db_, kRefusals);
    if (!select.ok()) {
      fail();
      return std::nullopt;
    }
    select.bind(1, static_cast<std::int64_t>(count));
    std::vector<Refusal> rows;
    int status = select.step();
    for (; status == SQLITE_ROW; status = select.step()) {
      rows.push_back(Refusal{.player = select.text(0),
                             .mode = static_cast<int>(select.integer(1)),
                             .scene = static_cast<int>(select.integer(2)),
                             .claimedPoints = static_cast<float>(select.real(3)),
                             .reason = select.text(4),
                             .refusedAt = select.integer(5)});
    }
    if (status != SQLITE_DONE) {
      fail();
      return std::nullopt;
    }
    return rows;
  }

private:
  // Returns false so that bool methods can end with "return fail()". Call it before any other
  // SQLite call on the connection, as that may replace the message.
  bool fail() {
    error_ = std::string("SQLite: ") + sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
};

}  // namespace

std::unique_ptr<ScoreStore> openSqliteScoreStore(const std::filesystem::path& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails; it carries the message and still
    // has to be closed. It is null when there was no memory for it, and closing null does nothing.
    error = "cannot open the leaderboard " + path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // Another service process may hold the file for a moment.
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    error = "cannot set up the leaderboard " + path.string() + ": " + (message ? message : sqlite3_errmsg(db));
    // The message comes from SQLite's own allocator and is freed after its text has been copied
    // into error.
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return std::make_unique<SqliteScoreStore>(db);
}

}  // namespace nm::leaderboard
