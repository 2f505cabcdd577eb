/*
 * Turns the stored experience points into a level and shows it on three widgets. Starting the
 * component and the named operation "RefreshExp" lead to the same method, which must run again
 * before a change in the stored points becomes visible.
 */
#include "race/tq_exp_system.h"

#include <cstddef>
#include <string>

#include "foundation/prefs_keys.h"
#include "foundation/localization.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

void TQ_ExpSystem::start() { RefreshExp(); }

bool TQ_ExpSystem::callOperation(std::string_view name, const OperationArg&) {
  if (name != "RefreshExp") return false;
  RefreshExp();
  return true;
}

void TQ_ExpSystem::RefreshExp() {
  exp = Prefs::getInt(keys::kExp, 0);
  if (expLevelLimits.size() < static_cast<std::size_t>(kMaxLevel)) {
    logError("TQ_ExpSystem: " + std::to_string(expLevelLimits.size()) + " experience thresholds, " +
             std::to_string(kMaxLevel) + " needed");
    return;
  }
  // Searching from the top finds the highest threshold exceeded. If the first two limits are 100
  // and 250, 250 points still give level 1 and 251 give level 2.
  for (int n = kMaxLevel; n >= 1; --n) {
    if (exp > expLevelLimits[static_cast<std::size_t>(n - 1)]) {
      expLevel = n;
      break;
    }
  }
  // The top level passes the first check with kMaxLevel entries but needs one more as its upper
  // bound.
  if (expLevel < 0 || static_cast<std::size_t>(expLevel) >= expLevelLimits.size()) {
    logError("TQ_ExpSystem: no experience threshold for level " + std::to_string(expLevel));
    return;
  }

  const int low = expLevel == 0 ? 0 : expLevelLimits[static_cast<std::size_t>(expLevel - 1)];
  const int high = expLevelLimits[static_cast<std::size_t>(expLevel)];
  if (Slider* bar = expSlider.get()) {
    bar->setRange(static_cast<float>(low), static_cast<float>(high));
    bar->setValue(static_cast<float>(exp));
  } else {
    logWarning("TQ_ExpSystem: expSlider is not set");
  }
  if (Text* caption = expText.get()) {
    caption->setText(formatText(localized("ExperienceFormat", "经验 {0}/{1}"), {std::to_string(exp), std::to_string(high)}));
  } else {
    logWarning("TQ_ExpSystem: expText is not set");
  }
  if (Text* level = expLvlText.get()) {
    level->setText(std::to_string(expLevel));
  } else {
    logWarning("TQ_ExpSystem: expLvlText is not set");
  }
}

}  // namespace nm
