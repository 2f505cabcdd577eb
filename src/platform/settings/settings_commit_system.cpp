#include "platform/settings/settings_commit_system.h"

#include <string>

#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void SettingsCommitSystem::frameEnded(Engine&) {
  try {
    Prefs::commit();
  } catch (const SettingsError& error) {
    logError(std::string("stored settings not committed: ") + error.what());
  }
}

}  // namespace nm
