#pragma once
// File-system steps that must survive a power loss.

#include <filesystem>

namespace nm {

// Flushes a folder's entries (a created or renamed file) to the disk. Failures are logged, not thrown.
void syncDirectory(const std::filesystem::path& dir);

// Renames from to to unless to exists. Returns false when to exists; throws std::filesystem::filesystem_error
// for any other failure.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace nm
