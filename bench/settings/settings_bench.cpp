// Stored settings: a read, a new store, and a race end's dozen writes committed when the frame ends, lazily flushed
// (argument 0) or durable (1), against a plain SQLite loop that commits the same dozen upserts in one
// transaction with synchronous=NORMAL (0) or FULL (1).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <bit>
#include <filesystem>
#include <string>

#include "platform/settings/prefs.h"
#include "platform/settings/sqlite_settings_store.h"

namespace {

// Owns a fresh temporary folder and deletes it with its contents on destruction. Each benchmark
// declares it first, so it is destroyed last, after the store or connection using its files has
// gone.
class BenchDir {
public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nearmiss-bench-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the buffer itself, so path_ can only be taken
    // from pattern afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~BenchDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

// These ten integers, the float and the string below make up the dozen writes of a frame.
constexpr std::array<std::string_view, 10> kIntKeys = {
    "Currency", "Token", "EXP", "TotalPlayedCount", "TotalCombo", "EkCoin", "CarrierLevel",
    "CarrierLastLevel", "SelectedPlayerCarIndex", "2-BMW-1.18(Clone)SpeedLevel"};
constexpr std::string_view kFloatKey = "TotalDistance";
constexpr std::string_view kStringKey = "plate2-BMW-1.18(Clone)";

// Puts 310 rows in the store: i keeps the 300 wheel keys distinct although the car number repeats
// after 13. The commit here keeps these writes out of the first timed frame.
void fillTypicalInstallation(nm::SettingsStore& store) {
  for (int i = 0; i < 300; ++i) store.setInt("car" + std::to_string(i % 13) + "(Clone)OwnedWheel" + std::to_string(i), 1);
  for (std::string_view key : kIntKeys) store.setInt(key, 1);
  store.commit();
}

void BM_PrefsGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = nm::SqliteSettingsStore::open(dir / "settings.db");
  fillTypicalInstallation(*store);
  // Prefs gets a raw pointer while the local store keeps ownership, so it is uninstalled before
  // the store goes out of scope.
  nm::Prefs::install(store.get());
  for (auto _ : state) benchmark::DoNotOptimize(nm::Prefs::getInt("Currency"));
  nm::Prefs::install(nullptr);
}
BENCHMARK(BM_PrefsGetInt);

// A first launch's store: made, opened and closed on the disk, as the first command in a new data folder
// does (every flush it makes is in the figure).
void BM_OpenNewStore(benchmark::State& state) {
  BenchDir dir;
  int made = 0;
  for (auto _ : state) {
    const auto path = dir / ("settings" + std::to_string(++made) + ".db");
    // The returned store is a temporary that dies at the end of this statement, which puts closing
    // it inside the timed iteration.
    benchmark::DoNotOptimize(nm::SqliteSettingsStore::open(path));
  }
}
BENCHMARK(BM_OpenNewStore)->Unit(benchmark::kMillisecond);

void BM_RaceEndFrame(benchmark::State& state) {
  BenchDir dir;
  auto store = nm::SqliteSettingsStore::open(dir / "settings.db");
  fillTypicalInstallation(*store);
  nm::Prefs::install(store.get());
  std::int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    // Adding one gives each key a value that differs from the stored one on every frame: 1 becomes
    // 2 on the first, then 3.
    for (std::string_view key : kIntKeys) nm::Prefs::setInt(key, nm::Prefs::getInt(key) + 1);
    nm::Prefs::setFloat(kFloatKey, static_cast<float>(frame) * 0.5f);
    nm::Prefs::setString(kStringKey, "AB " + std::to_string(frame));
    if (state.range(0) == 1) nm::Prefs::requireDurableCommit();
    nm::Prefs::commit();
  }
  nm::Prefs::install(nullptr);
}
BENCHMARK(BM_RaceEndFrame)->ArgName("durable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same schema, pragmas and values, written straight through SQLite.
void BM_RawSqliteFrame(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  sqlite3_open((dir / "raw.db").c_str(), &db);
  const std::string synchronous = state.range(0) == 1 ? "FULL" : "NORMAL";
  // The table has to exist before the upsert is prepared, because SQLite compiles a statement
  // against the current schema.
  sqlite3_exec(db,
               ("PRAGMA journal_mode = WAL; PRAGMA synchronous = " + synchronous +
                "; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) "
                "WITHOUT ROWID")
                   .c_str(),
               nullptr, nullptr, nullptr);
  sqlite3_stmt *begin, *commit, *upsert;
  sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
  sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                     -1, &upsert, nullptr);
  // The reset lets the statement be bound and stepped again on the next use; its bindings survive
  // it.
  auto run = [](sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
    sqlite3_reset(statement);
  };
  // SQLITE_STATIC makes SQLite keep the pointer without copying, which suits these keys as they
  // are literals. kind is 0 for an integer, 1 for a float and 2 for a string.
  auto bindKey = [upsert](std::string_view key, int kind) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, kind);
  };
  std::int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    run(begin);
    for (std::string_view key : kIntKeys) {
      bindKey(key, 0);
      sqlite3_bind_int64(upsert, 3, frame);
      run(upsert);
    }
    bindKey(kFloatKey, 1);
    // The float is stored as its bit pattern in an integer: frame 2 gives 1.0f, stored as
    // 1065353216.
    sqlite3_bind_int64(upsert, 3, std::bit_cast<std::uint32_t>(static_cast<float>(frame) * 0.5f));
    run(upsert);
    // Must stay alive until the upsert has run, since its text is bound without a copy.
    const std::string plate = "AB " + std::to_string(frame);
    bindKey(kStringKey, 2);
    sqlite3_bind_text(upsert, 3, plate.data(), static_cast<int>(plate.size()), SQLITE_STATIC);
    run(upsert);
    run(commit);
  }
  // Statements go first: sqlite3_close refuses with SQLITE_BUSY while any is left unfinalized.
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteFrame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
