#pragma once
// One writer per data folder: an exclusive OS lock (flock) on the folder itself, held for the life of the
// object. Readers take no lock and never block. The lock dies with the process, so a crash leaves none.

#include <filesystem>

#include "platform/settings/settings_store.h"

namespace nm {

// Another process (or another lock of this one) holds the folder.
class FolderInUse : public SettingsError {
public:
  using SettingsError::SettingsError;
};

class DataFolderLock {
public:
  // Creates the folder when missing and takes its lock without waiting. Throws FolderInUse with
  // "another Near Miss is using DIR" when it is held, SettingsError when the folder cannot be made or opened.
  explicit DataFolderLock(const std::filesystem::path& dir);
  ~DataFolderLock();
  DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
  int fd_ = -1;
};

}  // namespace nm
