#pragma once
// The installation's stored settings: dataDir/settings.db.

#include <filesystem>
#include <memory>

#include "platform/settings/sqlite_settings_store.h"

namespace nm {

inline constexpr std::string_view kSettingsFileName = "settings.db";

// Opens dataDir/settings.db, creating the folder and the file when missing. A file that is not a usable
// settings store is renamed to "settings.db.broken-<UTC yyyymmdd-hhmmss>[-n]" (with its journal files),
// never replacing a file; the move is logged as an error (which also prints it) and a fresh store starts.
// Throws SettingsError when the store can neither be opened nor set aside (busy, no access).
std::unique_ptr<SqliteSettingsStore> openInstallationSettings(const std::filesystem::path& dataDir);

}  // namespace nm
