/*
 * Fills in and reveals the race results after the player car's died event. The event starts a
 * routine that waits, reads the totals from the car's handler, multiplies them by the rates in the
 * game settings and writes the labels. Only then does it broadcast the reveal messages, because
 * the counting labels take their targets from the text they show. The final coin total is not
 * summed here: it comes from moneySon, which must have been set by then.
 */
#include "race/kb_game_over_panel.h"

#include <cmath>
#include <string>

#include "foundation/number_format.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "race/kb_player_handler.h"
#include "race/tq_exp_system.h"

namespace nm {
namespace {

constexpr float kResultsDelayRealSeconds = 1;

// Labels that are not assigned are skipped, so a panel may leave some out.
void setPanelLabel(const Handle<Text>& label, std::string text) {
  if (label) label->setText(std::move(text));
}

}  // namespace

int KB_GameOverPanel::totalDistanceMoneyMP() const { return GameSettings::instance()._totalDistanceMoneyMP; }
int KB_GameOverPanel::totalNearMissMoneyMP() const { return GameSettings::instance()._totalNearMissMoneyMP; }
int KB_GameOverPanel::totalOverspeedMoneyMP() const { return GameSettings::instance()._totalOverspeedMoneyMP; }
int KB_GameOverPanel::totalOppositeDirectionMP() const { return GameSettings::instance()._totalOppositeDirectionMP; }

void KB_GameOverPanel::onEnable() {
  KB_PlayerHandler::OnPlayerDied().add<&KB_GameOverPanel::KB_PlayerHandler_OnPlayerDied>(this);
}

void KB_GameOverPanel::onDisable() {
  KB_PlayerHandler::OnPlayerDied().remove<&KB_GameOverPanel::KB_PlayerHandler_OnPlayerDied>(this);
}

void KB_GameOverPanel::KB_PlayerHandler_OnPlayerDied(KB_PlayerHandler* player) {
  startRoutine(DisplayResults(player));
}

// Takes a handle, not a pointer, because the car may be destroyed during the wait. After the
// lookup the routine doesn't wait again, so the plain pointer is used only within one run.
Routine KB_GameOverPanel::DisplayResults(Handle<KB_PlayerHandler> player) {
  co_await WaitRealSeconds{kResultsDelayRealSeconds};
  const KB_PlayerHandler* p = player.get();
  if (!p) {
    logWarning("KB_GameOverPanel: the player car is gone; no results to show");
    co_return;
  }
  if (content) content->setActive(true);

  // Sums in single precision, as the payout computes them.
  const float distanceMoney = std::floor(p->distance * static_cast<float>(totalDistanceMoneyMP()));
  // Fractions of a coin are dropped per category: 12.5 s at a rate of 3 gives 37.5 and shows 37.
  const float overspeedMoney = std::floor(p->highSpeedTotal * static_cast<float>(totalOverspeedMoneyMP()));
  const float oppositeMoney =
      std::floor(p->opposideDirectionTotal * static_cast<float>(totalOppositeDirectionMP()));
  // Rounded down before formatting, so a score of 99.7 shows as 99, not 100.
  setPanelLabel(totalScore, formatFixed(std::floor(p->score), 0));
  setPanelLabel(totalDistance, formatFixed(p->distance, 2));
  setPanelLabel(totalNearMiss, std::to_string(p->nearMisses));
  setPanelLabel(totalOverspeed, formatFixed(p->highSpeedTotal, 1));
  setPanelLabel(totalOppositeDirection, formatFixed(p->opposideDirectionTotal, 1));
  setPanelLabel(totalDistanceMoney, formatFixed(distanceMoney, 0));
  setPanelLabel(totalNearMissMoney, std::to_string(totalNearMissMoneyMP() * p->nearMisses));
  setPanelLabel(totalOverspeedMoney, formatFixed(overspeedMoney, 0));
  setPanelLabel(totalOppositeDirectionMoney, formatFixed(oppositeMoney, 0));
  setPanelLabel(totalMoney, std::to_string(moneySon));

  if (TQ_ExpSystem* exp = getComponent<TQ_ExpSystem>()) {
    exp->RefreshExp();
  } else {
    logWarning("KB_GameOverPanel on \"" + gameObject().name() + "\": no experience display to refresh");
  }
  // Comes after the labels above are written: GetNumber reads a label's number as its target and
  // then shows 0.
  gameObject().broadcastMessage("Animate");
  gameObject().broadcastMessage("GetNumber");
  setPanelLabel(totalToken, std::to_string(p->tokenForGame));
}

}  // namespace nm
