/*
 * Commits at frame end and turns a SettingsError into a log line, so a failing commit does not
 * stop the loop.
 */
#include "platform/settings/settings_commit_system.h"

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void SettingsCommitSystem::frameEnded(Engine&) {
  try {
    Prefs::commit();
  } catch (const SettingsError& error) {
    // The same text in consecutive failures is logged once; a different text logs again.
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
