#include "log_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "platform/core/escaped_text.h"

namespace nm::app {
namespace {

bool anyLogFailed = false;

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  std::cout.flush();
  std::cerr << "nearmiss: --log " << escapedText(path, false) << ": " << why << std::endl;
  throw CLI::RuntimeError(1);
}

// write(2) with SIGPIPE held back, so that a FIFO whose reader left is an EPIPE error, not the death of
// the process. A SIGPIPE this write raised is taken back before the mask is restored.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const ssize_t n = ::write(fd, data, size);
  const int cause = errno;
  if (n < 0 && cause == EPIPE && !alreadyPending) {
    const timespec now{};
    sigtimedwait(&pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = cause;
  return n;
}

}  // namespace

LogFile::LogFile(const std::string& path) : path_(path) {
  if (path != "-") {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      refuse(path, errno == ENXIO ? "a FIFO that no process reads" : std::strerror(errno));
    }
  }
  // Errors already reach stderr on their own; written here too, they would show twice.
  if (fd_ < 0) setLogErrorsToStderr(false);
  addLogSink(this);
}

LogFile::~LogFile() {
  removeLogSink(this);
  if (fd_ < 0) setLogErrorsToStderr(true);
  if (fd_ >= 0) ::close(fd_);
}

bool LogFile::failed() { return anyLogFailed; }

void LogFile::write(LogLevel level, std::string_view text) {
  // A line may carry a peer's or a file's text: its controls are escaped so that it cannot drive a terminal.
  std::string line = std::string(toString(level)) + ": " + escapedText(text, false) + '\n';
  if (fd_ < 0) {
    std::cerr << line;
    if (level != LogLevel::Info) std::cerr.flush();
    return;
  }
  append(line);
}

void LogFile::append(std::string_view line) {
  if (stopped_) return;
  const char* why = nullptr;
  while (!line.empty()) {
    const ssize_t n = writeWithoutSigpipe(fd_, line.data(), line.size());
    if (n >= 0) {
      line.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // A FIFO or socket whose reader is behind: wait for room, for a while.
      pollfd room{.fd = fd_, .events = POLLOUT, .revents = 0};
      if (::poll(&room, 1, kStallSeconds * 1000) > 0) continue;
      why = "its reader stopped reading";
    } else {
      why = std::strerror(errno);
    }
    break;
  }
  if (!why) return;
  stopped_ = true;
  anyLogFailed = true;
  std::cout.flush();
  std::cerr << "nearmiss: --log " << escapedText(path_, false) << ": cannot write (" << why
            << "); the rest of the log is lost" << std::endl;
}

}  // namespace nm::app
