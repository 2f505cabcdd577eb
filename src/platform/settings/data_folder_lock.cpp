#include "platform/settings/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nm {
namespace {

std::string causeOf(int error) { return std::generic_category().message(error); }

// Locks fd without waiting; false when another lock holds it. Throws SettingsError for any other failure.
bool tryLock(int fd, const std::string& what) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  const int cause = errno;
  if (cause == EWOULDBLOCK) return false;
  throw SettingsError("cannot lock " + what + ": " + causeOf(cause));
}

// The name the file is really at, for a message; the name given when it cannot be resolved.
std::string resolvedName(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (error || resolved == std::filesystem::absolute(path, error)) return path.string();
  return resolved.string() + " (" + path.string() + " leads there)";
}

bool sameFile(int fd, const std::filesystem::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The regular file at path opened for locking, or -1. A FIFO opens at once (O_NONBLOCK) and is let go.
int openStoreFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) {
    const int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (created >= 0) return created;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw SettingsError("cannot create the settings folder " + dir.string() + ": " + error.message());
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw SettingsError("cannot open the settings folder " + dir.string() + ": " + causeOf(errno));
  try {
    if (!tryLock(fd_, "the settings folder " + dir.string())) {
      throw FolderInUse("another Near Miss is using " + dir.string());
    }
  } catch (const SettingsError&) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

StoreFileLock::StoreFileLock(const std::filesystem::path& path) { follow(path); }

StoreFileLock::~StoreFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void StoreFileLock::follow(const std::filesystem::path& path) {
  if (fd_ >= 0 && sameFile(fd_, path)) return;
  const int fd = openStoreFile(path);
  if (fd < 0) return;
  try {
    if (!tryLock(fd, "the settings store " + path.string())) {
      throw FolderInUse("another Near Miss is using " + resolvedName(path));
    }
  } catch (const SettingsError&) {
    ::close(fd);
    throw;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace nm
