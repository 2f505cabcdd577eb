/*
 * Checks how a data folder's settings store is opened: a missing folder is created for a writer,
 * and a file that cannot be used is renamed rather than overwritten, after which an empty store
 * takes its place. The tests spoil settings.db in various ways, open it through
 * openInstallationSettings, and then look at the store, the log and the files left in the folder.
 * Stores are closed before a file is rewritten or reopened, which also commits their pending
 * writes.
 */
#include "platform/settings/installation_settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

using testing::TempDir;

// Reads the raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A failed ASSERT returns from this helper only, so the calling test runs on with the failure
// recorded.
void runSql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Nothing is committed explicitly: the store does it when it goes out of scope at the end.
void writeStore(const std::filesystem::path& dataDir, int keys) {
  auto store = openInstallationSettings(dataDir);
  for (int i = 0; i < keys; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
}

// Leaves out the -wal and -shm companions, so that each database set aside counts once even if its
// log was moved along with it.
std::vector<std::filesystem::path> brokenFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("settings.db.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(InstallationSettings, CreatesTheFolderAndKeepsWritesAcrossRuns) {
  TempDir dir;
  const auto dataDir = dir / "a" / "nearmiss";
  // A reader of a missing folder gets an empty store and must leave the disk as it was.
  EXPECT_TRUE(openInstallationSettings(dataDir, SqliteSettingsStore::Access::Read)->entries().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "a")) << "a reader made the folder";
  openInstallationSettings(dataDir)->setInt("Currency", 3500);
  auto store = openInstallationSettings(dataDir);
  EXPECT_EQ(store->path(), dataDir / "settings.db");
  EXPECT_EQ(store->getInt("Currency"), 3500);
}

TEST(InstallationSettings, AnUnusableFileIsSetAsideUntouchedAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dataDir)> spoil;
  };
  const std::vector<Case> cases = {
      {"garbage", [](const auto& d) { writeFile(d / "settings.db", "this is not a database, just the player's text"); }},
      {"truncated",
       [](const auto& d) {
         writeStore(d, 300);
         const auto file = d / "settings.db";
         // Keeps two fifths of the file: the header at the start survives, but pages it counts on
         // are gone. The 300 values of 100 bytes make about 30 KB, so the cut falls well inside
         // the data.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) * 2 / 5);
       }},
      {"another application's database",
       [](const auto& d) { runSql(d / "settings.db", "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
      {"our file with a damaged row",
       [](const auto& d) {
         writeStore(d, 1);
         // The row is added behind the store's back. The file remains a valid SQLite database, yet
         // one row the store cannot accept is enough to set all of it aside.
         runSql(d / "settings.db", "INSERT INTO settings VALUES('bad', 7, 1)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.spoil(dir.path());
    // Taken before opening, since opening moves the file away.
    const std::string before = readFile(dir / "settings.db");

    LogCapture log;
    auto store = openInstallationSettings(dir.path());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(log.containsError("moved it to"));

    const auto broken = brokenFiles(dir.path());
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(readFile(broken[0]), before);
    EXPECT_TRUE(log.containsError(broken[0].string()));

    store->setInt("Currency", 1);
    // Closes the store so that the value is committed and the next line reads it from disk.
    store.reset();
    EXPECT_EQ(openInstallationSettings(dir.path())->getInt("Currency"), 1);
  }
}

TEST(InstallationSettings, ASecondBrokenFileNeverReplacesTheFirst) {
  TempDir dir;
  LogCapture log;
  writeFile(dir / "settings.db", "first");
  openInstallationSettings(dir.path()).reset();
  // Truncates the fresh store that the previous open left under this name, so a second unusable
  // file has to find a free name of its own.
  writeFile(dir / "settings.db", "second");
  openInstallationSettings(dir.path()).reset();

  std::vector<std::string> contents;
  for (const auto& path : brokenFiles(dir.path())) contents.push_back(readFile(path));
  // Directory iteration has no defined order, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace nm
