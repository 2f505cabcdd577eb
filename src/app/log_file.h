#pragma once
// --log: every line of the debug log (the placements, warnings and errors) written to a file or to stderr,
// for a player or tester who wants to see what the game did.

#include <string>

#include "platform/core/log.h"

namespace nm::app {

class LogFile final : public LogSink {
public:
  // "-" is stderr; any other path is appended to. Opening never waits: a FIFO that no process reads is
  // refused at once. A file that cannot be opened is one line on stderr and CLI::RuntimeError(1).
  explicit LogFile(const std::string& path);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // A write that fails (a full disk, a reader that went away or stopped reading for kStallSeconds) is one
  // line on stderr; the log then stops and failed() holds.
  void write(LogLevel level, std::string_view text) override;

  // True once a log file of this process lost a line; the process then exits 1.
  static bool failed();

  static constexpr int kStallSeconds = 2;

private:
  void append(std::string_view line);

  std::string path_;
  int fd_ = -1;  // -1: stderr
  bool stopped_ = false;
};

}  // namespace nm::app
