/*
 * Loads a whole file into a string while holding it to a byte limit. The path is opened once, and
 * type, size and contents are all taken from that one descriptor, so replacing the file at the
 * path midway changes nothing. Each failure goes out through one helper that returns no text and a
 * reason led by the path.
 */
#include "bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace nm::app {
namespace {

BoundedRead refused(const std::filesystem::path& path, const std::string& why) {
  return {std::nullopt, path.string() + ": " + why};
}

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

std::string byteSizeText(std::size_t bytes) {
  // 4194304 gives "4 MiB", while 1500000 is no whole number of MiB and gives "1500000 bytes".
  return bytes % (1024 * 1024) == 0 ? std::to_string(bytes / (1024 * 1024)) + " MiB"
                                    : std::to_string(bytes) + " bytes";
}

BoundedRead readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return refused(path, std::generic_category().message(errno));
  struct stat info {};
  // The message is built from errno before fd's destructor calls close, which may set errno again.
  if (::fstat(fd.get(), &info) != 0) return refused(path, std::generic_category().message(errno));
  if (S_ISDIR(info.st_mode)) return refused(path, "a folder, not a file");
  if (!S_ISREG(info.st_mode)) return refused(path, "not a regular file");
  const std::string tooLarge = "larger than " + byteSizeText(maxBytes);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return refused(path, tooLarge);

  // The file may grow while it is read: one byte past the limit is enough to know.
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t size = 0;
  for (;;) {
    // A full buffer does not prove the end of the file, only a read of 0 does, so it must grow
    // first. An empty file gets 4096 bytes; a 3 MiB one under a 4 MiB limit grows to 4 MiB plus
    // one byte, not to 6 MiB.
    if (size == text.size()) {
      if (text.size() > maxBytes) return refused(path, tooLarge);
      text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
    // A signal came before any byte was read; size is unchanged, so the same read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refused(path, std::generic_category().message(errno));
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  if (size > maxBytes) return refused(path, tooLarge);
  text.resize(size);
  return {std::move(text), {}};
}

}  // namespace nm::app
