/*
 * Opens the settings database and, when the file there is not a usable store, renames it with its
 * companion files and opens a fresh one in its place. The writable variant wraps this in two
 * locks, taken before the open and handed to the caller together with the store.
 */
#include "platform/settings/installation_settings.h"

#include <ctime>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/settings/durable_file.h"

namespace nm {
namespace {

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// SQLite's companion files, which belong to the database they sit beside.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Uses += because /= would add a path separator: "settings.db" has to become "settings.db-wal".
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

// Looks at the link itself, not its target, so a dangling symbolic link also counts as taken.
bool companionsFree(const std::filesystem::path& target) {
  for (std::string_view suffix : kCompanions) {
    if (std::filesystem::exists(std::filesystem::symlink_status(withSuffix(target, suffix)))) return false;
  }
  return true;
}

// Tries the stamped name, then "-1", "-2" and so on, since two moves within one second share a
// stamp. A name is used only if its companion names are free too, so that the set stays together.
// The companions must leave with the database: SQLite could otherwise take an old journal for the
// fresh file's own.
std::filesystem::path setAside(const std::filesystem::path& file) {
  const std::string base = file.string() + ".broken-" + utcStamp();
  for (int n = 0;; ++n) {
    const std::filesystem::path target = n == 0 ? base : base + "-" + std::to_string(n);
    if (!companionsFree(target) || !renameNoReplace(file, target)) continue;
    for (std::string_view suffix : kCompanions) {
      const std::filesystem::path companion = withSuffix(file, suffix);
      if (std::filesystem::exists(std::filesystem::symlink_status(companion))) {
        renameNoReplace(companion, withSuffix(target, suffix));
      }
    }
    // Comes after the renames, so that one flush covers them all.
    syncDirectory(file.parent_path());
    return target;
  }
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> openInstallationSettings(const std::filesystem::path& dataDir,
                                                              SqliteSettingsStore::Access access) {
  const std::filesystem::path file = dataDir / kSettingsFileName;
  try {
    if (access == SqliteSettingsStore::Access::Write) std::filesystem::create_directories(dataDir);
  } catch (const std::filesystem::filesystem_error& error) {
    throw SettingsError("cannot create the settings folder " + dataDir.string() + ": " + error.what());
  }
  try {
    // Only NotASettingsStore leads to a move; other errors, such as a busy store, go straight to
    // the caller.
    return SqliteSettingsStore::open(file, access);
  } catch (const NotASettingsStore& error) {
    std::filesystem::path moved;
    try {
      moved = setAside(file);
    } catch (const std::filesystem::filesystem_error& renameError) {
      throw SettingsError(std::string(error.what()) + "; could not move it aside: " + renameError.what());
    }
    logError(std::string(error.what()) + "; moved it to " + moved.string() + " and started fresh settings");
    // Outside the inner try: if this open fails too, the error reaches the caller and nothing more
    // is moved.
    return SqliteSettingsStore::open(file, access);
  }
}

WritableSettings openWritableInstallationSettings(const std::filesystem::path& dataDir) {
  // Goes first because it also creates the folder that the file lock needs.
  DataFolderLock lock(dataDir);
  StoreFileLock fileLock(dataDir / kSettingsFileName);
  auto store = openInstallationSettings(dataDir, SqliteSettingsStore::Access::Write);
  // A broken file moved aside leaves the lock on it; the fresh store is the file to hold.
  fileLock.follow(store->path());
  return WritableSettings{std::move(lock), std::move(fileLock), std::move(store)};
}

}  // namespace nm
