/*
 * Requests a disk flush when one is due, then commits, logging only when the outcome changes.
 */
#include "platform/settings/settings_commit_system.h"

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

SettingsCommitSystem::SettingsCommitSystem(Clock clock) : clock_(std::move(clock)), lastFlush_(clock_()) {}

void SettingsCommitSystem::frameEnded(Engine&) {
  // lastFlush_ stands still during a hold, so an overdue flush is requested right after it.
  if (Prefs::commitsHeld()) return;
  if (const auto now = clock_(); now - lastFlush_ >= kFlushInterval) {
    // Costs nothing when every commit since the last flush has been flushed.
    Prefs::requireDurableCommit();
    // Set before the outcome is known: after a failed commit the SQLite store still keeps the
    // durable request.
    lastFlush_ = now;
  }
  try {
    Prefs::commit();
  } catch (const SettingsError& error) {
    if (lastError_ != error.what()) {
      lastError_ = error.what();
      logError("stored settings not committed, retrying at each frame end: " + lastError_);
    }
    return;
  }
  if (!lastError_.empty()) {
    lastError_.clear();
    logInfo("stored settings committed again");
  }
}

}  // namespace nm
