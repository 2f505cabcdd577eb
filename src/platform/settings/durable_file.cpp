/*
 * Provides two folder-level steps: flushing a folder's entries and renaming without overwriting.
 * renameNoReplace() does not flush, so a caller that needs the new name to survive a power loss
 * calls syncDirectory() afterwards.
 */
#include "platform/settings/durable_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/log.h"

namespace nm {

void syncDirectory(const std::filesystem::path& dir) {
  // The parent path of a bare file name is empty, which open() would refuse.
  const std::filesystem::path target = dir.empty() ? std::filesystem::path(".") : dir;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    logWarning("could not flush folder " + target.string() + ": " + std::generic_category().message(errno));
  }
  if (fd >= 0) ::close(fd);
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // A kernel or file system without RENAME_NOREPLACE reports one of these two, so they lead to the
  // fallback below.
  if (errno != EINVAL && errno != ENOSYS) {
    throw std::filesystem::filesystem_error("rename", from, to, std::error_code(errno, std::generic_category()));
  }
  // The file system cannot refuse to replace: a hard link can, and fails when to exists.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw std::filesystem::filesystem_error("link", from, to, std::error_code(errno, std::generic_category()));
  }
  // Until this removal the file has both names, so an interruption leaves it under two names
  // rather than none.
  std::filesystem::remove(from);
  return true;
}

}  // namespace nm
