/*
 * Plays one simulated newcomer through several launches of the game and records what they earn,
 * spend, buy and win. simulatePlayer opens a game session on the same data folder for each launch
 * and hands it to one PlayerSim, which alternates menu visits with races until the session's time
 * is up. Policy functions choose from a snapshot of the stored settings, and the choices are
 * carried out by pressing buttons in the real scenes. Money is traced through balance changes, so
 * book() has to follow an action before the next one moves the balance.
 */
#include "sim_player.h"

#include <ctime>
#include <set>

#include "app/game_session.h"
#include "foundation/prefs_keys.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "platform/ui/ui.h"
#include "race/kb_game_play_handler.h"
#include "scenes/button_names.h"
#include "scenes/scenes.h"

namespace nm::app::sim {

namespace {

namespace b = buttons;

// A panel's answer (a rewarded video, a purchase) arrives within a few frames.
constexpr int kAnswerFrames = 5;
// A spin ends twenty seconds after it starts; beyond this it is taken as stuck.
constexpr double kMaxSpinSeconds = 30;
constexpr double kMaxLoadSeconds = 30;
// An escape mission gives up this far beyond its finish line, should it never end by itself.
constexpr int kEscapeSlackMetres = 3000;

// CPU time of the whole process, all threads together, so just the difference of two readings
// means anything. 2 s and 500,000,000 ns give 2.5.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// stoi reads the leading number and ignores what follows, so "12 m" gives 12. Text without a
// number, or one too large for an int, gives 0.
int parseInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// The results screen's coin rows, by the income source they pay.
const std::pair<const char*, const char*> kRaceRows[] = {
    {"distance coins", "distance"},
    {"near-miss coins", "near misses"},
    {"high-speed coins", "high speed"},
    {"oncoming coins", "oncoming"},
};

// Every way back from a panel or pop-up to the main panel, the innermost first.
const std::string_view kWaysBack[] = {b::kCloseBuyCarOk, b::kCloseNotEnoughMoney, b::kConfirmNo,    b::kModsBack,
                                      b::kGarageBack,    b::kShowroomBack,         b::kLuckyWheelBack, b::kGetCoinsBack,
                                      b::kCareerBack,    b::kModeSelectionBack,    b::kOptionsBack,    b::kCreditsBack};

// Lives through all of a player's launches: skill, random draws and results carry on, while the
// engine and player pointers are replaced at the start of each session. It holds references to the
// plan, policy and result, which must outlive it.
class PlayerSim {
public:
  PlayerSim(const PlayerPlan& plan, const Policy& policy, PlayerResult& result)
      : plan_(plan), policy_(policy), result_(result), draws_(mixSeed(plan.seed, static_cast<std::uint64_t>(plan.index))) {
    // Drawn once, before any other decision, from a stream seeded by the run seed and the player's
    // index. The order of draws matters: one more or one fewer shifts every later choice of this
    // player.
    skill_ = drawSkill(policy, draws_);
    switch (skill_) {
      case AutopilotSkill::Cautious: result_.skill = "cautious"; break;
      case AutopilotSkill::Average: result_.skill = "average"; break;
      case AutopilotSkill::Expert: result_.skill = "expert"; break;
    }
    // Each source starts at 0, so one that pays nothing still appears in the result.
    for (const std::string& source : incomeSources()) result_.income[source] = 0;
    // One slot per career mission, empty until the mission is won.
    result_.missionWon.assign(static_cast<std::size_t>(policy.careerMissions), std::nullopt);
  }

  // One launch of the game; false when the game could not be played on.
  bool playSession(Engine& engine, Player& player) {
    engine_ = &engine;
    player_ = &player;
    if (!player.openMenu()) {
      ++result_.failures["the menu did not start"];
      return false;
    }
    // playSeconds still holds the total of the earlier sessions here. With 900 seconds played
    // before, a moment 120 seconds into this session is 1020 on the player's clock.
    playedBefore_ = result_.playSeconds;
    sessionStart_ = engine.realtimeSinceStartup();
    stuckSeconds_ = 0;
    // Done in the first session only; later ones must keep the times already recorded.
    if (result_.carAffordable.empty()) {
      const auto& cars = KB_PlayerCars::instance().cars;
      result_.carAffordable.assign(cars.size(), std::nullopt);
      result_.carBought.assign(cars.size(), std::nullopt);
    }
    // Sets the baseline, so money the player already holds is not booked as income.
    lastBalance_ = coins();
    sample();
    const double limit = plan_.sessionMinutes * 60;
    // The time is tested between races, so the last race is driven to its end. With a limit of 900
    // seconds, a race begun at 890 still counts in full.
    while (sessionSeconds() < limit) {
      menuVisit();
      if (!race()) {
        result_.playSeconds = now();
        return false;
      }
    }
    result_.playSeconds = now();
    return true;
  }

private:
  // Play time of this session: a race quit for running too long is not play.
  double sessionSeconds() const { return engine_->realtimeSinceStartup() - sessionStart_ - stuckSeconds_; }
  double now() const { return playedBefore_ + sessionSeconds(); }
  int coins() const { return Prefs::getInt(keys::kCurrency); }
  int tokens() const { return Prefs::getInt(keys::kToken); }

  bool shown(std::string_view button) const {
    for (const std::string& name : pressableButtons(*engine_)) {
      if (name == button) return true;
    }
    return false;
  }

  // Presses a button that is on screen; otherwise counts the action as unavailable and logs it once.
  bool tryPress(const std::string& action, std::string_view button) {
    if (shown(button)) return player_->press(button);
    const std::string key = action + " (" + std::string(button) + ")";
    ++result_.unavailable[key];
    // Static, so a missing button is logged once per process, while the count above goes up each
    // time.
    static std::set<std::string> logged;
    if (logged.insert(key).second) logInfo("sim: skipped " + key + ": the button is not in the scene");
    return false;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) player_->frame();
  }

  void toMainPanel() {
    // Each round presses the innermost way back on screen and then looks again, since closing one
    // panel can uncover another. Eight rounds bound the loop in case the play button never
    // appears.
    for (int round = 0; round < 8 && !shown(b::kPlay); ++round) {
      for (std::string_view back : kWaysBack) {
        if (shown(back)) {
          player_->press(back);
          break;
        }
      }
    }
  }

  // The balance change since the last call, booked to a source of income or a kind of spending.
  void book(const std::string& income, const std::string& spending) {
    const int balance = coins();
    const int change = balance - lastBalance_;
    // The baseline moves even when the change is not booked, so calling with two empty names drops
    // a change on purpose. With 500 before and 620 now, book("wheel", "") adds 120 to the wheel.
    lastBalance_ = balance;
    if (change > 0 && !income.empty()) result_.income[income] += change;
    if (change < 0 && !spending.empty()) result_.spending[spending] += -change;
  }

  std::string carObjectName(int index) const {
    const KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
    // An empty name is the answer when there is no menu, the index is out of range or the car
    // object is gone.
    if (!menu || index < 0 || static_cast<std::size_t>(index) >= menu->createdCars.size()) return {};
    const Handle<GameObject>& car = menu->createdCars[static_cast<std::size_t>(index)];
    return car ? car->name() : std::string();
  }

  PlayerState state() const {
    PlayerState s;
    s.coins = coins();
    s.tokens = tokens();
    const auto& cars = KB_PlayerCars::instance().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const int index = static_cast<int>(i);
      // Owned either because the car list has it unlocked or because a purchase was stored under
      // the car's object name.
      const bool owned = cars[i].unlocked || Prefs::getInt(keys::ownedKey(carObjectName(index))) == 1;
      s.cars.push_back({cars[i].price, index < KB_MainMenuHandler::kCoinCars, owned});
    }
    const std::string raced = carObjectName(Prefs::getInt(keys::kSelectedPlayerCarIndex));
    for (const std::string& upgrade : policy_.upgrades) {
      // Upgrades are stored per car: the key is the car's object name, the upgrade's name and
      // "Level".
      int level = Prefs::getInt(raced + upgrade + "Level");
      // Siren, nitrous and turbo are bought once.
      if (Prefs::getInt(raced + upgrade) == 1) level = policy_.upgradeMaxLevel;
      s.upgradeLevels.emplace_back(upgrade, level);
    }
    s.careerLevel = Prefs::getInt(keys::kCarrierLevel);
    return s;
  }

  void sample(int level = -1) {
    // The level is read from the results screen alone, so calls from the menu leave it out and
    // repeat the last one known.
    if (level >= 0) level_ = level;
    std::int64_t earned = 0;
    for (const auto& [source, amount] : result_.income) earned += amount;
    const double t = now();
    const PlayerState s = state();
    result_.samples.push_back({t, earned, s.coins, level_, s.careerLevel});
    for (std::size_t i = 0; i < s.cars.size() && i < result_.carAffordable.size(); ++i) {
      // Each time is set once. A car priced 5000 that first becomes affordable at 1300 seconds
      // keeps that time even if the coins are then spent on something else. An owned car counts as
      // affordable too.
      if (!result_.carAffordable[i] && (s.cars[i].owned || s.coins >= s.cars[i].price)) result_.carAffordable[i] = t;
      if (!result_.carBought[i] && s.cars[i].owned) result_.carBought[i] = t;
    }
  }

  // The order is the order of claims on the coins: cars first, then upgrades, paint and the wheel.
  // Video rewards come last and are there for the next visit.
  void menuVisit() {
    buyCars();
    upgrade();
    paint();
    luckyWheel();
    videos();
    toMainPanel();
  }

  void buyCars() {
    // The policy is asked again with a new snapshot after each purchase, because the balance and
    // the owned cars have changed.
    for (std::optional<int> car = carToBuy(policy_, state()); car; car = carToBuy(policy_, state())) {
      std::string error;
      bool owned = player_->browseTo(*car, error) && player_->buyCarOnShow();
      if (owned) player_->pressIfShown(b::kSelectCar);
      book("", "cars");
      toMainPanel();
      sample();
      // A purchase that failed leaves the state as it was, so the policy could pick the same car
      // again without end.
      if (!owned) return;
    }
  }

  void upgrade() {
    const std::optional<std::string> item = upgradeToBuy(policy_, state());
    if (!item) return;
    std::string error;
    // The chain stops at the first button that is missing. Whatever panel that leaves open is
    // closed by toMainPanel below. At most one upgrade is bought per visit.
    if (player_->browseTo(Prefs::getInt(keys::kSelectedPlayerCarIndex), error) && tryPress("upgrade", b::kGarage) &&
        tryPress("upgrade", b::kUpgradeCategory) && tryPress("upgrade", b::upgradeItem(*item))) {
      // The purchase takes a few frames to be answered; booking earlier could miss the spending.
      frames(kAnswerFrames);
      book("", "upgrades");
      sample();
    }
    toMainPanel();
  }

  void paint() {
    // The draw comes before the coin test, so whether it is made does not depend on the balance. A
    // policy without paints uses up no draw.
    if (policy_.paints.empty() || !draws_.chance(policy_.paintChance) || coins() < policy_.paintWhenCoins) return;
    const std::string& colour =
        policy_.paints[static_cast<std::size_t>(draws_.between(0, static_cast<int>(policy_.paints.size()) - 1))];
    std::string error;
    if (player_->browseTo(Prefs::getInt(keys::kSelectedPlayerCarIndex), error) && tryPress("paint", b::kGarage) &&
        tryPress("paint", b::kPaintCategory) && tryPress("paint", b::paintItem(colour))) {
      // Pressed if the confirmation is on show; its absence is not counted as an unavailable
      // action.
      player_->pressIfShown(b::kConfirmYes);
      frames(kAnswerFrames);
      book("", "paint");
      sample();
    }
    toMainPanel();
  }

  void luckyWheel() {
    const PlayerState before = state();
    // Purchases and spins are planned together from one snapshot, since the spins count on the
    // tokens about to be bought.
    const int buy = tokensToBuy(policy_, before);
    const int spins = spinsToMake(policy_, before, buy);
    if (spins <= 0) return;
    if (!tryPress("lucky wheel", b::kLuckyWheel)) return;
    // The balance is tested again before each token, because the plan was made before any of them
    // was paid for.
    for (int i = 0; i < buy && coins() >= policy_.tokenPrice; ++i) {
      if (!tryPress("buy token", b::kBuyToken)) break;
      frames(1);
      book("", "tokens");
    }
    for (int i = 0; i < spins && tokens() > 0; ++i) {
      const int held = tokens();
      if (!tryPress("spin", b::kSpinWheel)) break;
      if (tokens() >= held) break;  // the wheel refused the spin
      // The wheel's back button returning to the screen is taken as the end of the spin; the
      // deadline keeps the loop finite if it does not.
      const double until = engine_->realtimeSinceStartup() + kMaxSpinSeconds;
      while (!shown(b::kLuckyWheelBack) && engine_->realtimeSinceStartup() < until) player_->frame();
      // Booked spin by spin, after the wheel has stopped, so a coin prize is in the balance by
      // then.
      book("wheel", "");
      sample();
    }
    toMainPanel();
  }

  void videos() {
    // Both chances are drawn up front, so the number of draws does not depend on which buttons
    // turn out to be there.
    const bool coinVideo = draws_.chance(policy_.coinVideoChance);
    const bool tokenVideo = draws_.chance(policy_.tokenVideoChance);
    if (!coinVideo && !tokenVideo) return;
    if (!tryPress("videos", b::kGetCoins)) return;
    if (coinVideo && tryPress("coin video", b::kWatchVideoCoin)) frames(kAnswerFrames);
    if (tokenVideo && tryPress("token video", b::kWatchVideoToken)) frames(kAnswerFrames);
    book("videos", "");
    sample();
    toMainPanel();
  }

  // The race counts as loaded once its handler exists and has a player car; driving before that
  // would find nothing to steer.
  bool waitForRace() {
    const double until = engine_->realtimeSinceStartup() + kMaxLoadSeconds;
    while (engine_->realtimeSinceStartup() < until) {
      const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
      if (race && race->player) return true;
      player_->frame();
    }
    return false;
  }

  // Starts the current career mission from the main panel; the run is the mission's.
  bool startMission(RaceRun& run) {
    const int mission = Prefs::getInt(keys::kCarrierLevel);
    if (!tryPress("career", b::kCareer)) return false;
    if (!tryPress("career", b::careerMission(mission)) || !tryPress("career", b::kCareerStart)) {
      // Back to the main panel, so the caller can start an ordinary race from there instead.
      toMainPanel();
      return false;
    }
    if (!waitForRace()) return false;
    // The mission decides the mode, so it is read back from the settings to make the run match the
    // race that was loaded.
    switch (Prefs::getInt(keys::kSelectedModeIndex)) {
      case 0: run.mode = RaceMode::OneWay; break;
      case 1: run.mode = RaceMode::TwoWay; break;
      case 2: run.mode = RaceMode::TimeAttack; break;
      default: run.mode = RaceMode::Bomb; break;
    }
    // The distance is raised, not lowered: a mission target of 5000 metres makes it at least 8000.
    run.distance = std::max(run.distance, Prefs::getInt(keys::kTimeAttackDistance) + kEscapeSlackMetres);
    return true;
  }

  // One race from the main panel back to it; false when the game could not be played on.
  bool race() {
    PlayerState s = state();
    RaceChoice choice = chooseRace(policy_, s, skill_, draws_);
    // Kept before s may be changed below; comparing it with the stored level after the race shows
    // whether the mission was won.
    const int missionBefore = s.careerLevel;
    bool started = false;
    if (choice.career) {
      started = startMission(choice.run);
      if (!started) {
        s.careerLevel = policy_.careerMissions;  // race a mode instead
        choice = chooseRace(policy_, s, skill_, draws_);
        // A mission that failed to load may have left the menu scene, and an ordinary race has to
        // start from there.
        if (engine_->sceneName() != kMenuSceneName && !player_->openMenu()) return false;
      }
    }
    std::string error;
    // Skipped when a mission is already running. The failure is counted with its reason and ends
    // the player's simulation.
    if (!started && !player_->startRace(choice.run, error)) {
      ++result_.failures["a race could not start: " + error];
      return false;
    }
    const RaceOutcome outcome = player_->driveRace(choice.run, {});
    ++result_.races;
    const std::string kind = choice.career ? "career" : std::string(raceModeName(choice.run.mode));
    ++result_.racesByKind[kind];
    if (!outcome.finished) {
      ++result_.failedRaces;
      ++result_.failures[kind + ": " + outcome.failure];
      // The lost race's time is taken out of play time, and the nameless book() drops any coins it
      // paid, so neither distorts the income per hour.
      stuckSeconds_ += outcome.simulatedSeconds;
      book("", "");
      return player_->openMenu();
    }
    int rows = 0;
    for (const auto& [label, source] : kRaceRows) {
      for (const auto& [shownLabel, text] : outcome.screen.totals) {
        if (shownLabel == label) {
          const int amount = parseInt(text);
          result_.income[source] += amount;
          rows += amount;
        }
      }
    }
    // Coins listed on the screen are already booked by source, so the baseline moves up by their
    // sum and book() sees just the rest. From 1000 to 1650 with rows of 600, the baseline becomes
    // 1600 and 50 go to mission bonuses.
    lastBalance_ += rows;
    book("mission bonuses", "");
    const int missionAfter = Prefs::getInt(keys::kCarrierLevel);
    // The slot is the level before the race: going from 4 to 5 fills missionWon[4]. The size test
    // covers a career level beyond the policy's mission count.
    if (missionAfter > missionBefore && static_cast<std::size_t>(missionBefore) < result_.missionWon.size()) {
      result_.missionWon[static_cast<std::size_t>(missionBefore)] = now();
    }
    sample(parseInt(outcome.screen.expLevel));
    if (draws_.chance(policy_.doubleChance) && tryPress("double", b::kDouble)) {
      frames(kAnswerFrames);
      book("doubles", "");
      sample();
    }
    if (!player_->backToMenu()) return false;
    // Takes up any balance change made on the way back without booking it, so it is not credited
    // to the next action.
    book("", "");
    return true;
  }

  const PlayerPlan& plan_;
  const Policy& policy_;
  PlayerResult& result_;
  Draws draws_;
  AutopilotSkill skill_ = AutopilotSkill::Average;
  Engine* engine_ = nullptr;
  Player* player_ = nullptr;
  double sessionStart_ = 0;
  double playedBefore_ = 0;  // play time of the earlier sessions
  double stuckSeconds_ = 0;  // of this session, in races quit or lost
  // The balance up to which changes have been dealt with; book() compares against it.
  int lastBalance_ = 0;
  int level_ = 0;
};

}  // namespace

PlayerResult simulatePlayer(const PlayerPlan& plan, const Policy& policy, const std::filesystem::path& dataDir) {
  const double cpuStart = cpuSeconds();
  PlayerResult result;
  result.index = plan.index;
  // One object for all sessions, so the skill and the stream of draws run on from launch to
  // launch.
  PlayerSim sim(plan, policy, result);
  for (int session = 0; session < plan.sessions; ++session) {
    // Mixing in the session number gives each launch its own seed, and the same plan produces the
    // same seeds again.
    const auto seed = static_cast<std::uint32_t>(
        mixSeed(plan.seed, static_cast<std::uint64_t>(plan.index), static_cast<std::uint64_t>(session) + 1));
    // A new game on the same data folder: the stored settings carry the player's progress over, as
    // closing and reopening the game would.
    GameSession game(AppOptions{.seed = seed, .dataDir = dataDir.string()});
    Player player(game.engine(), false);
    // A player the game cannot carry on with ends there; the report counts why.
    if (!sim.playSession(game.engine(), player)) break;
  }
  // Includes the starting and closing of the sessions, not just the driving.
  result.cpuSeconds = cpuSeconds() - cpuStart;
  return result;
}

void describeCars(RunConfig& config, const std::filesystem::path& scratchDir) {
  // The session is there so that the car list can be read; no menu is opened and nothing is
  // played.
  GameSession game(AppOptions{.seed = 1, .dataDir = scratchDir.string()});
  for (const Cars& car : KB_PlayerCars::instance().cars) {
    config.carNames.push_back(car.name);
    config.carPrices.push_back(car.price);
    // The list's size before the push is the index of the car being added, so the first kCoinCars
    // entries are marked true.
    config.coinCars.push_back(static_cast<int>(config.coinCars.size()) < KB_MainMenuHandler::kCoinCars);
  }
}

}  // namespace nm::app::sim
