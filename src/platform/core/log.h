#pragma once
// The debug log: one process-wide stream of lines, each with a level, fanned out to pluggable sinks.
// Game code logs through logInfo / logWarning / logError; tests capture lines with LogCapture.

#include <string>
#include <string_view>
#include <vector>

namespace nm {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

class LogSink {
public:
  virtual ~LogSink() = default;
  // Called on the thread that logged; the text lives only for the call.
  virtual void write(LogLevel level, std::string_view text) = 0;
};

// Sinks are not owned; a sink must remove itself before it dies.
void addLogSink(LogSink* sink);
void removeLogSink(LogSink* sink);

// Errors go to stderr unless this is switched off (tests that expect errors switch it off via LogCapture).
void setLogErrorsToStderr(bool on);

void logLine(LogLevel level, std::string_view text);
inline void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
inline void logWarning(std::string_view text) { logLine(LogLevel::Warning, text); }
inline void logError(std::string_view text) { logLine(LogLevel::Error, text); }

struct LogEntry {
  LogLevel level;
  std::string text;
};

// Counts the lines logged while it lives, on any thread: a reader that logged nothing met no problem.
class LogLineCount final : public LogSink {
public:
  LogLineCount() { addLogSink(this); }
  ~LogLineCount() override { removeLogSink(this); }
  LogLineCount(const LogLineCount&) = delete;
  LogLineCount& operator=(const LogLineCount&) = delete;

  void write(LogLevel, std::string_view) override { ++lines; }

  int lines = 0;
};

// Records every line logged while it lives, and keeps errors off stderr meanwhile.
class LogCapture final : public LogSink {
public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void write(LogLevel level, std::string_view text) override;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool contains(std::string_view fragment) const;
  bool containsError(std::string_view fragment) const;
  void clear() { entries_.clear(); }

private:
  std::vector<LogEntry> entries_;
  bool previousStderr_;
};

}  // namespace nm
