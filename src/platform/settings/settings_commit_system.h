#pragma once
// Makes each frame's stored-settings writes durable when the frame ends: one commit per frame that wrote.
// A commit survives a kill at once; it reaches the disk (survives a power loss) in the same frame when a
// caller asked for a durable commit, else within kFlushInterval of real time.

#include <chrono>
#include <functional>
#include <string>

#include "platform/core/engine_system.h"

namespace nm {

class SettingsCommitSystem final : public EngineSystem {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // How much play a power loss may roll back where no caller asked for a durable commit.
  static constexpr std::chrono::seconds kFlushInterval{2};

  // clock: real time, for the flush interval (tests pass their own).
  explicit SettingsCommitSystem(Clock clock = std::chrono::steady_clock::now);

  // Commits the store installed in Prefs, unless a Prefs::CommitHold lives. A failed commit keeps its
  // writes pending and is retried at the next frame end; each distinct failure is logged once, and a
  // success after failures is logged too.
  void frameEnded(Engine&) override;

private:
  Clock clock_;
  std::chrono::steady_clock::time_point lastFlush_;
  std::string lastError_;  // empty while commits succeed
};

}  // namespace nm
