#pragma once
// --log: every line of the debug log (the placements, warnings and errors) written to a file or to stderr,
// for a player or tester who wants to see what the game did.

#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace nm::app {

class LogFile final : public LogSink {
public:
  // "-" is stderr; any other path is appended to. A file that cannot be opened is one line on stderr and
  // CLI::RuntimeError(1).
  explicit LogFile(const std::string& path);
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void write(LogLevel level, std::string_view text) override;

private:
  std::ofstream file_;
  bool toStderr_;
};

}  // namespace nm::app
