/*
 * Writes the log lines it is handed, as "level: text", to stderr or to a file, and stays
 * registered as a log sink from construction to destruction.
 */
#include "log_file.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace nm::app {

LogFile::LogFile(const std::string& path) : toStderr_(path == "-") {
  if (!toStderr_) {
    file_.open(path, std::ios::app);
    if (!file_) {
      std::cout.flush();
      std::cerr << "nearmiss: --log " << path << ": " << std::strerror(errno) << std::endl;
      throw CLI::RuntimeError(1);
    }
  }
  // Errors already reach stderr on their own; written here too, they would show twice.
  if (toStderr_) setLogErrorsToStderr(false);
  addLogSink(this);
}

LogFile::~LogFile() {
  removeLogSink(this);
  if (toStderr_) setLogErrorsToStderr(true);
}

void LogFile::write(LogLevel level, std::string_view text) {
  std::ostream& out = toStderr_ ? std::cerr : static_cast<std::ostream&>(file_);
  out << toString(level) << ": " << text << '\n';
  // Info lines may stay in the stream's buffer; other levels go out at once.
  if (level != LogLevel::Info) out.flush();
}

}  // namespace nm::app
