#pragma once
// One writer per store: an exclusive OS lock (flock) on the data folder and one on the store file itself,
// each held for the life of its object. The file's lock belongs to the file the name leads to, so two
// folders whose settings.db is one file (a symbolic or a hard link) still have one writer. Readers take no
// lock and never block. The locks die with the process, so a crash leaves none.

#include <filesystem>

#include "platform/settings/settings_store.h"

namespace nm {

// Another process (or another lock of this one) holds the folder or the store file.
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

class StoreFileLock {
public:
  // Takes the lock of the file at path without waiting, creating an empty file when nothing is there (an
  // empty file is a new store). Throws FolderInUse with "another Near Miss is using FILE" (and the name it
  // was reached by, when that differs) when the file is held. Takes no lock of what is not a regular file or
  // cannot be opened: opening the store refuses those with its own message.
  // Take it before the store is opened: closing it must never be the last close of a file SQLite has open.
  explicit StoreFileLock(const std::filesystem::path& path);
  ~StoreFileLock();
  StoreFileLock(StoreFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  StoreFileLock& operator=(StoreFileLock&&) = delete;
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;

  // After the store at path was moved aside and a fresh one made there: locks the fresh file instead.
  // Throws as the constructor does.
  void follow(const std::filesystem::path& path);

private:
  int fd_ = -1;
};

}  // namespace nm
