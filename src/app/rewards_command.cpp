// nearmiss rewards: presses one of the menu's rewarded buttons, lets the native side answer and prints
// what was granted.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "command_failure.h"
#include "ad_play.h"
#include "ads/placements.h"
#include "cli_words.h"
#include "commands.h"
#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/settings/prefs.h"
#include "player.h"
#include "scenes/button_names.h"

namespace nm::app {

namespace {

// Filled while the command line is parsed and read by run afterwards.
struct RewardsOptions {
  std::string reward;
  bool json = false;
};

// A menu offer: the button that opens it (if any), the rewarded button, its placement, and why it cannot
// be had when its opening button is not on show.
struct Offer {
  // Matched letter by letter against the reward argument, so a new offer also needs its name in
  // the option's help and in the error text of run.
  std::string_view name;
  std::string_view opens;
  std::string_view button;
  std::string_view placement;
  std::string_view unavailable;
  std::string_view unavailableChinese;
};

// Coins and token sit behind the same opening button, so only the rewarded button and the
// placement tell them apart.
constexpr Offer kOffers[] = {
    {"coins", buttons::kGetCoins, buttons::kWatchVideoCoin, placements::kWatchVideoCoin, "the coin video is not on show",
     "金币视频没有显示"},
    {"token", buttons::kGetCoins, buttons::kWatchVideoToken, placements::kWatchVideoToken, "the token video is not on show",
     "代币视频没有显示"},
    {"ad-free", buttons::kAdFree, buttons::kBuyAdFree, placements::kBuyAdFree, "ad-free play is already unlocked",
     "免广告已经解锁"},
    {"car-pack", buttons::kCarPack, buttons::kBuyCarPack, KB_MainMenuHandler::kBuyAllCarsPlacement,
     "the car pack is already bought", "车包已经买过了"},
};

// Constructing a State takes a snapshot, because each member reads its saved value in its
// initializer. The moment of declaration therefore matters: run makes one before the first press
// and one after the answer.
struct State {
  int coins = Prefs::getInt(keys::kCurrency);
  int tokens = Prefs::getInt(keys::kToken);
  // Only a stored 1 counts as unlocked; another value reads as locked.
  bool adFree = Prefs::getInt(keys::kUnlockAdFree) == 1;
  bool carPack = Prefs::getInt(keys::kUnlockPack) == 1;
};

// The JSON is read by scripts, so it keeps the English words whatever the language.
std::string granted(const State& before, const State& after, bool english) {
  // Picks by the english argument and not by the chosen language, so one run can ask for either
  // wording.
  const auto word = [english](std::string_view en, std::string_view zh) { return std::string(english ? en : zh); };
  std::string text;
  // Puts a comma before every part but the first, giving for example "200 coins, 5 tokens".
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  // Reports the change and not the balance: 500 before and 700 after gives "200 coins". An equal
  // balance adds nothing.
  if (after.coins != before.coins) add(std::to_string(after.coins - before.coins) + word(" coins", " 金币"));
  if (after.tokens != before.tokens) add(std::to_string(after.tokens - before.tokens) + word(" tokens", " 代币"));
  // An unlock is named only when it went from locked to unlocked in this run, so one that was
  // already there is not reported as granted.
  if (after.adFree && !before.adFree) add(word("ad-free play (placement ads are skipped from now on)", "免广告 (从现在起跳过插页广告)"));
  if (after.carPack && !before.carPack) add(word("every car of the showroom", "展厅的每一辆车"));
  return text.empty() ? word("nothing", "无") : text;
}

// Finds the offer, opens the menu, presses the opening and then the rewarded button, and tells the
// grant from the saved values before and after. Each failure goes to failCommand, which must not
// return, since the code below it relies on the check having passed.
void run(const AppOptions& app, const RewardsOptions& options) {
  const Offer* offer = nullptr;
  for (const Offer& o : kOffers) {
    if (o.name == options.reward) offer = &o;
  }
  // Checked before the session is made, so a mistyped reward is refused without starting the
  // engine.
  if (!offer) failCommand("rewards", sayText("unknown reward \"", "未知的奖励 \"") + options.reward +
                         sayText("\"; use coins, token, ad-free or car-pack", "\"; 用 coins, token, ad-free 或 car-pack"),
                     2);

  GameSession session(app);
  Player player(session.engine(), false);
  if (!player.openMenu()) failCommand("rewards", sayText("the menu scene did not start", "菜单场景没有启动"));
  const AdBridge& bridge = AdBridgeSystem::of(session.engine());
  // Taken once the menu is open and before a press, so it marks where the events of this command
  // begin in the bridge's list.
  const std::size_t from = bridge.events().size();
  // Must stay ahead of the presses; a snapshot taken later could already hold the grant.
  const State before;
  if (!player.pressIfShown(offer->opens)) failCommand("rewards", sayText(offer->unavailable, offer->unavailableChinese));
  const RewardAnswer answer = pressRewarded(player, bridge, offer->button, offer->placement);
  if (answer != RewardAnswer::Granted) failCommand("rewards", describeFailure(answer, offer->placement));
  const State after;

  if (options.json) {
    std::cout << nlohmann::json{{"reward", options.reward},
                                {"placement", offer->placement},
                                {"granted", granted(before, after, true)},
                                {"before", {{"coins", before.coins}, {"tokens", before.tokens}}},
                                {"after", {{"coins", after.coins}, {"tokens", after.tokens}}},
                                {"adFree", after.adFree},
                                {"carPack", after.carPack},
                                {"placements", placementsJson(bridge, from)}}
                     .dump(2)
              << "\n";
    // Leaves before the text output, so standard output carries the JSON object alone.
    return;
  }
  std::cout << say("Rewarded \"", "奖励 \"") << offer->placement << say("\": granted ", "\": 获得 ")
            << granted(before, after, speaksEnglish()) << "\n"
            << say("Balances: coins ", "余额: 金币 ") << before.coins << " -> " << after.coins << say(", tokens ", ", 代币 ")
            << before.tokens << " -> " << after.tokens << "\n";
}

}  // namespace

void addRewardsCommand(CLI::App& app, const AppOptions& options) {
  // Shared with the callback, which runs during parsing, after this function has returned. The app
  // options are captured by reference instead and must outlive the parse.
  auto rewardsOptions = std::make_shared<RewardsOptions>();
  CLI::App* rewards = app.add_subcommand("rewards", "Press a rewarded button of the menu and print what it granted");
  // Lets options this subcommand does not know go up to the parent, so app-wide options may also
  // follow the word rewards.
  rewards->fallthrough();
  rewards->add_option("reward", rewardsOptions->reward, "coins, token, ad-free or car-pack")->required();
  rewards->add_flag("--json", rewardsOptions->json, "Print one JSON object");
  rewards->callback([&options, rewardsOptions] {
    // Comes first because the messages of run are worded in the chosen language.
    chooseWords(options);
    run(options, *rewardsOptions);
  });
}

}  // namespace nm::app
