/*
 * Locks a folder by opening it and placing a non-blocking exclusive flock on that descriptor. The
 * object owns the descriptor and closes it when destroyed; a moved-from object holds -1 and closes
 * nothing.
 */
#include "platform/settings/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nm {

DataFolderLock::DataFolderLock(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw SettingsError("cannot create the settings folder " + dir.string() + ": " + error.message());
  // O_CLOEXEC keeps a program started with exec from inheriting the descriptor, and the lock with
  // it.
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    throw SettingsError("cannot open the settings folder " + dir.string() + ": " +
                        std::generic_category().message(errno));
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close() may change errno.
    const int cause = errno;
    ::close(fd_);
    fd_ = -1;
    if (cause == EWOULDBLOCK) throw FolderInUse("another Near Miss is using " + dir.string());
    throw SettingsError("cannot lock the settings folder " + dir.string() + ": " +
                        std::generic_category().message(cause));
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace nm
