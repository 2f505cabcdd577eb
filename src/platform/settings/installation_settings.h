#pragma once
// The installation's stored settings: dataDir/settings.db.

#include <filesystem>
#include <memory>

#include "platform/settings/data_folder_lock.h"
#include "platform/settings/sqlite_settings_store.h"

namespace nm {

inline constexpr std::string_view kSettingsFileName = "settings.db";

// Opens dataDir/settings.db, creating the folder and the file when missing. A file that is not a usable
// settings store is renamed to "settings.db.broken-<UTC yyyymmdd-hhmmss>[-n]" (with its journal files),
// never replacing a file; the move is logged as an error (which also prints it) and a fresh store starts.
// Throws SettingsError when the store can neither be opened nor set aside (busy, no access, not a file).
// A reader (Access::Read) takes no lock, creates nothing and sees the last committed state.
std::unique_ptr<SqliteSettingsStore> openInstallationSettings(
    const std::filesystem::path& dataDir, SqliteSettingsStore::Access access = SqliteSettingsStore::Access::Write);

// The store of a process that writes, with the folder's and the store file's locks held as long as the
// store lives, so that no other writer can overwrite what this one commits (and the reverse).
struct WritableSettings {
  DataFolderLock lock;  // first: released after the store's last commit
  StoreFileLock fileLock;
  std::unique_ptr<SqliteSettingsStore> store;
};

// Takes the folder's lock and the store file's, then opens the store for writing. Throws FolderInUse at
// once when another writer holds the folder or the file (reached through another folder by a link), and
// SettingsError as openInstallationSettings does.
WritableSettings openWritableInstallationSettings(const std::filesystem::path& dataDir);

}  // namespace nm
