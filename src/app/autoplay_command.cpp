// nearmiss autoplay: a new player's first session through the menus, told as a transcript.

#include <iostream>
#include <nlohmann/json.hpp>

#include "menu/kb_main_menu_handler.h"
#include "command_failure.h"
#include "autoplay_ads.h"
#include "cli_words.h"
#include "commands.h"
#include "game_session.h"
#include "garage_visit.h"
#include "platform/framework/player_cars.h"
#include "player.h"

namespace nm::app {

namespace {

// Metres to drive in each race; the time attack gets the shorter distance.
constexpr int kRunMetres = 1500;
constexpr int kTimeAttackMetres = 1000;

// A step's name as the text transcript tags it; the JSON keeps the English name.
std::string stepWord(const std::string& step) {
  // Searched from the front by the exact English step name. A step without an entry keeps its
  // English name, so a new step needs a pair here to be translated.
  static constexpr std::pair<std::string_view, std::string_view> kChinese[] = {
      {"first launch", "首次启动"},    {"showroom", "展厅"},        {"ad", "广告"},
      {"coin video", "金币视频"},      {"one-way race", "单向比赛"}, {"two-way race", "双向比赛"},
      {"time-attack race", "计时挑战"}, {"bomb race", "逃脱比赛"},   {"double", "双倍"},
      {"menu", "菜单"},                {"lucky wheel", "幸运转盘"},  {"garage", "车库"},
      {"garage upgrade", "车库升级"},  {"garage paint", "车库喷漆"}, {"end", "结束"},
  };
  if (speaksEnglish()) return step;
  for (const auto& [english, chinese] : kChinese) {
    if (english == step) return std::string(chinese);
  }
  return step;
}

// Text mode prints each step as it happens and drops the details. JSON mode keeps the steps in an
// array, which run() prints once at the end.
struct Transcript {
  bool json = false;
  nlohmann::json steps = nlohmann::json::array();

  void say(const std::string& step, const std::string& text, nlohmann::json detail = nlohmann::json::object()) {
    if (json) {
      // Written into the detail object itself, so a detail already named "step" or "text" would be
      // replaced.
      detail["step"] = step;
      detail["text"] = text;
      steps.push_back(std::move(detail));
    } else {
      std::cout << "[" << stepWord(step) << "] " << text << "\n";
    }
  }
};

// Builds one line such as "the showroom shows X (car 2, price 5000); coins 3000, tokens 1"; an
// owned car shows "owned" in place of its price.
std::string describe(const Showroom& s) {
  return sayText("the showroom shows ", "展厅展示 ") + s.carName + sayText(" (car ", " (车 ") + std::to_string(s.carIndex) +
         ", " + (s.owned ? sayText("owned", "已拥有") : sayText("price ", "价格 ") + s.price) +
         sayText("); coins ", "); 金币 ") + std::to_string(s.coins) + sayText(", tokens ", ", 代币 ") +
         std::to_string(s.tokens);
}

// The dearest coin car the balance pays for, or -1.
int bestAffordableCar(int coins) {
  const auto& cars = KB_PlayerCars::instance().cars;
  int best = -1;
  // Bounded by the number of coin cars and by the list, so a shorter list is not overrun.
  for (int i = 0; i < KB_MainMenuHandler::kCoinCars && i < static_cast<int>(cars.size()); ++i) {
    const int price = cars[static_cast<std::size_t>(i)].price;
    // The strict comparison keeps the first of equally priced cars. With 12500 coins and prices 0,
    // 5000, 20000 and 12000, the choice moves from 0 to 1, skips 2 and ends at 3.
    if (price <= coins && (best < 0 || price > cars[static_cast<std::size_t>(best)].price)) best = i;
  }
  return best;
}

// Plays the session in a fixed order: showroom, coin video, four races, garage, final balances.
// The steps share one player and one engine, so coins spent or earned early carry into what
// follows.
void run(const AppOptions& app, bool json) {
  Transcript transcript{.json = json};
  GameSession session(app);
  Player player(session.engine(), false);
  if (!player.openMenu()) failCommand("autoplay", sayText("the menu scene did not start", "菜单场景没有启动"));
  // The callback refers to the local transcript, which is declared before `ads` and so outlives
  // it.
  AutoplayAds ads(player, session.engine(), [&transcript](const std::string& step, const std::string& text,
                                                           nlohmann::json detail) { transcript.say(step, text, detail); });
  Showroom first = player.showroom();
  transcript.say("first launch", describe(first), {{"coins", first.coins}, {"tokens", first.tokens}});

  const int choice = bestAffordableCar(first.coins);
  std::string error;
  // A choice of -1 skips the browsing, so `error` stays empty and the fallback line below carries
  // no reason in brackets.
  if (choice >= 0 && player.browseTo(choice, error)) {
    Showroom shown = player.showroom();
    if (!shown.owned) {
      const bool bought = player.buyCarOnShow();
      // Read again because the purchase changes ownership and balance; the line must show the
      // state after it.
      shown = player.showroom();
      transcript.say("showroom", (bought ? sayText("bought ", "购买了 ") : sayText("could not buy ", "买不起 ")) + shown.carName + "; " + describe(shown),
                     {{"car", shown.carIndex}, {"bought", bought}, {"coins", shown.coins}});
    } else {
      transcript.say("showroom", sayText("keeps the owned ", "保留已拥有的 ") + shown.carName + "; " + describe(shown));
    }
  } else {
    transcript.say("showroom", sayText("no car is affordable; drives car 0", "没有买得起的车; 开车 0") + (error.empty() ? "" : " (" + error + ")"));
  }
  // Comes after the purchase, so the car was chosen from the starting coins without the video's
  // reward.
  ads.watchCoinVideo();

  for (RaceMode mode : {RaceMode::OneWay, RaceMode::TwoWay, RaceMode::TimeAttack, RaceMode::Bomb}) {
    const RaceRun race{.mode = mode, .distance = mode == RaceMode::TimeAttack ? kTimeAttackMetres : kRunMetres};
    const std::string name(raceModeName(mode));
    if (!player.startRace(race, error)) failCommand("autoplay", name + ": " + error);
    const RaceOutcome outcome = player.driveRace(race, {});
    if (!outcome.finished) failCommand("autoplay", name + ": " + outcome.failure);
    // A results screen without a caption is told under a general word, so the line never starts
    // empty.
    std::string screen = outcome.screen.caption.empty() ? sayText("results", "结果") : outcome.screen.caption;
    nlohmann::json totals = nlohmann::json::object();
    // Each total goes two ways: with a translated label into the text, and under its original
    // label into the JSON.
    for (const auto& [label, text] : outcome.screen.totals) {
      screen += "; " + std::string(sayLabel(label)) + " " + text;
      totals[label] = text;
    }
    screen += "; " + outcome.screen.expCaption + sayText(" level ", " 等级 ") + outcome.screen.expLevel;
    transcript.say(name + " race", screen,
                   {{"raceSeconds", outcome.simulatedSeconds}, {"totals", totals}, {"level", outcome.screen.expLevel}});
    // Must run while the results screen is still up, because backToMenu() leaves it and the x2
    // button behind.
    ads.doubleFirstRace();
    if (!player.backToMenu()) failCommand("autoplay", name + sayText(": the results screen did not lead back to the menu", ": 结果画面没有回到菜单"));
    // Called once the menu is back, so placements recorded on the way there are told before the
    // menu line.
    ads.tellPlacements();
    transcript.say("menu", describe(player.showroom()));
  }
  // The garage visit returns its steps as a finished list, so they are told together after the
  // visit is over.
  for (const VisitStep& step : visitGarage(player, session.engine())) transcript.say(step.step, step.text, step.detail);
  const Showroom last = player.showroom();
  transcript.say("end", sayText("final balances: coins ", "最终余额: 金币 ") + std::to_string(last.coins) + sayText(", tokens ", ", 代币 ") +
                                  std::to_string(last.tokens),
                 {{"coins", last.coins}, {"tokens", last.tokens}});
  if (json) std::cout << transcript.steps.dump(2) << "\n";
}

}  // namespace

void addAutoplayCommand(CLI::App& app, const AppOptions& options) {
  // Parsing happens after this function has returned. The shared pointer, copied into the
  // callback, keeps the flag alive until then; `options` is held by reference and must outlive the
  // parse on the caller's side.
  auto json = std::make_shared<bool>(false);
  CLI::App* autoplay = app.add_subcommand("autoplay", "Play a new player's first session through the menus");
  autoplay->fallthrough();
  autoplay->add_flag("--json", *json, "Print the transcript as JSON");
  autoplay->callback([&options, json] {
    // The language is settled first, because run() picks its wording from the first line on.
    chooseWords(options);
    run(options, *json);
  });
}

}  // namespace nm::app
