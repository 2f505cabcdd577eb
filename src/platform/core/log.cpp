/*
 * Sends each logged line first to stderr, if it is an error and that output is on, then to the
 * registered sinks in the order they were added. The sink list and the stderr switch share one
 * state, which LogCapture changes on construction and puts back on destruction.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/escaped_text.h"

namespace nm {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  bool errorsToStderr = true;
};

// Built on first use, so logging during another file's static initialisation finds it ready.
LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void addLogSink(LogSink* sink) { state().sinks.push_back(sink); }

void removeLogSink(LogSink* sink) {
  auto& sinks = state().sinks;
  // Drops every entry for this sink, even if added twice; an unknown sink changes nothing.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void setLogErrorsToStderr(bool on) { state().errorsToStderr = on; }

void logLine(LogLevel level, std::string_view text) {
  auto& s = state();
  if (level == LogLevel::Error && s.errorsToStderr) {
    // A line may carry a peer's or a file's text: its controls are escaped so that it cannot drive a terminal.
    const std::string shown = escapedText(text, false);
    std::fprintf(stderr, "error: %s\n", shown.c_str());
  }
  // Sinks get the unescaped text. A write must not add or remove sinks, which would invalidate
  // this loop's iterators.
  for (LogSink* sink : s.sinks) sink->write(level, text);
}

// Saving the old switch lets captures nest: the inner one restores false, the outer one true.
LogCapture::LogCapture() : previousStderr_(state().errorsToStderr) {
  state().errorsToStderr = false;
  addLogSink(this);
}

LogCapture::~LogCapture() {
  removeLogSink(this);
  state().errorsToStderr = previousStderr_;
}

void LogCapture::write(LogLevel level, std::string_view text) { entries_.push_back({level, std::string(text)}); }

bool LogCapture::contains(std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

bool LogCapture::containsError(std::string_view fragment) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == LogLevel::Error && e.text.find(fragment) != std::string::npos;
  });
}

}  // namespace nm
