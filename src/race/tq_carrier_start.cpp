/*
 * Starts the selected career mission by passing its set-up to the menu and to the stored
 * preferences the race reads. The fields are filled beforehand by the mission button, and mode
 * picks the branch; an unknown mode does nothing.
 */
#include "race/tq_carrier_start.h"

#include "foundation/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {

// A missing menu object and an unanswered message are both only logged, so the caller goes on to
// write its keys.
void TQ_CarrierStart::callMenu(std::string_view operation, int argument) {
  GameObject* menu = Handler.get();
  if (!menu || !menu->sendMessage(operation, argument)) {
    logError("TQ_CarrierStart: no menu controller answers " + std::string(operation));
  }
}

void TQ_CarrierStart::StartCarrier() {
  // The stored road flag holds 1 for a two-way road.
  const int road = isOneWay ? 0 : 1;
  // The menu loads the race asynchronously, so the keys written after it are in place when the race wakes.
  if (mode == "TIME ATTACK") {
    callMenu("TimeAttackDistanceCarrier", timeAttackDistance);
    Prefs::setFloat(keys::kTimeAttackTime, timeAttackTime);
    // Zero clears a limit left by an earlier combo mission, since stored values outlast the race.
    Prefs::setInt(keys::kComboLimit, 0);
    Prefs::setInt(keys::kEkCoin, coin);
    Prefs::setInt(keys::kIsOneWay, road);
  } else if (mode == "ESCAPE") {
    callMenu("SelectModeCarrier", 3);
    Prefs::setInt(keys::kIsOneWay, road);
    Prefs::setInt(keys::kTimeAttackDistance, escapeDistance);
    Prefs::setInt(keys::kComboLimit, 0);
    Prefs::setInt(keys::kEkCoin, coin);
    Prefs::setFloat(keys::kEscapeSpeedLimit, escapeMinSpeed);
  } else if (mode == "COMBO") {
    // A combo mission has no distance goal, so it passes 0 and uses the time key for its own
    // limit.
    callMenu("TimeAttackDistanceCarrier", 0);
    Prefs::setFloat(keys::kTimeAttackTime, comboTime);
    Prefs::setInt(keys::kComboLimit, comboPiece);
    Prefs::setInt(keys::kEkCoin, coin);
    Prefs::setInt(keys::kIsOneWay, road);
  }
}

bool TQ_CarrierStart::callOperation(std::string_view name, const OperationArg& arg) {
  if (name == "StartCarrier") {
    StartCarrier();
    return true;
  }
  return Component::callOperation(name, arg);
}

}  // namespace nm
