/*
 * Plays the session's rewarded videos and reports ad events as transcript lines. A cursor into the
 * bridge's log marks what has been told, so each event appears once. Both video methods empty the
 * backlog before pressing and again after the answer, which puts the placement lines ahead of the
 * result line.
 */
#include "autoplay_ads.h"

#include "ad_play.h"
#include "ads/placements.h"
#include "cli_words.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/adbridge/ad_event.h"
#include "platform/settings/prefs.h"
#include "scenes/button_names.h"

namespace nm::app {
namespace {

std::string balances() {
  return sayText("coins ", "金币 ") + std::to_string(Prefs::getInt(keys::kCurrency)) + sayText(", tokens ", ", 代币 ") +
         std::to_string(Prefs::getInt(keys::kToken));
}

}  // namespace

// Keeps references to the player and the engine's bridge, so both must outlive this object.
AutoplayAds::AutoplayAds(Player& player, Engine& engine, Say say)
    : player_(player), bridge_(AdBridgeSystem::of(engine)), say_(std::move(say)) {}

void AutoplayAds::tellPlacements() {
  const auto& events = bridge_.events();
  for (; told_ < events.size(); ++told_) {
    const AdEvent& e = events[told_];
    say_("ad", describe(e),
         {{"placement", e.placement}, {"event", std::string(toString(e.kind))}, {"banner", e.banner}});
  }
}

void AutoplayAds::watchCoinVideo() {
  tellPlacements();
  const int coins = Prefs::getInt(keys::kCurrency);
  // From the showroom, keeping the car on show as the car to race.
  player_.pressIfShown(buttons::kSelectCar);
  // A button that is not shown is passed over, which lets one sequence serve both starting panels.
  player_.pressIfShown(buttons::kShowroomBack);
  player_.pressIfShown(buttons::kGetCoins);
  const RewardAnswer answer = pressRewarded(player_, bridge_, buttons::kWatchVideoCoin, placements::kWatchVideoCoin);
  tellPlacements();
  if (answer == RewardAnswer::Granted) {
    // The gain is the difference of stored balances, not an assumed reward: 500 before and 3500
    // after reads +3000.
    say_("coin video", sayText("watched a coin video: +", "看了金币视频: +") +
                           std::to_string(Prefs::getInt(keys::kCurrency) - coins) + sayText(" coins; ", " 金币; ") +
                           balances(),
         {{"granted", true}, {"coins", Prefs::getInt(keys::kCurrency)}});
  } else {
    say_("coin video", describeFailure(answer, placements::kWatchVideoCoin), {{"granted", false}});
  }
  // After a declined video no confirmation is open and this press has no effect.
  player_.pressIfShown(buttons::kCloseCoinOk);
  player_.pressIfShown(buttons::kGetCoinsBack);
}

void AutoplayAds::doubleFirstRace() {
  tellPlacements();
  if (doubled_) return;
  // Set before the press, so a declined or unanswered video also uses up the single attempt.
  doubled_ = true;
  // Both balances are read before the press, so the differences leave out what the race itself had
  // already paid.
  const int coins = Prefs::getInt(keys::kCurrency);
  const int tokens = Prefs::getInt(keys::kToken);
  const RewardAnswer answer = pressRewarded(player_, bridge_, buttons::kDouble, placements::kWatchVideoX2);
  tellPlacements();
  if (answer == RewardAnswer::Granted) {
    say_("double", sayText("doubled the race: +", "比赛翻倍: +") + std::to_string(Prefs::getInt(keys::kCurrency) - coins) +
                       sayText(" coins, +", " 金币, +") + std::to_string(Prefs::getInt(keys::kToken) - tokens) +
                       sayText(" tokens; ", " 代币; ") + balances(),
         {{"granted", true}, {"coins", Prefs::getInt(keys::kCurrency)}, {"tokens", Prefs::getInt(keys::kToken)}});
  } else {
    say_("double", describeFailure(answer, placements::kWatchVideoX2), {{"granted", false}});
  }
  player_.pressIfShown(buttons::kCloseDoubleOk);
}

}  // namespace nm::app
