/*
 * Plays simulated players through the game's own menu and races and records what happens to their
 * coins, cars, missions and time. simulatePlayer starts a new GameSession for each session, while
 * one PlayerSim lives through them all and carries the play time, the booked balance and the
 * random draws along. A session alternates menu visits and races until its time is up. The policy
 * functions choose from a fresh state(), the buttons are pressed, then book() assigns the balance
 * change to its cause and sample() records the moment, in that order. describeContent lists the
 * cars and missions for the report.
 */
#include "sim_player.h"

#include <ctime>
#include <set>
#include <stdexcept>

#include "ads/placements.h"
#include "app/app_options.h"
#include "app/build_info.h"
#include "app/game_session.h"
#include "foundation/prefs_keys.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/framework/player_cars.h"
#include "platform/resources/content_hash.h"
#include "platform/settings/prefs.h"
#include "platform/render/image_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "race/kb_game_play_handler.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"
#include "scenes/button_names.h"
#include "scenes/scenes.h"
#include "sim_unstick.h"

namespace nm::app::sim {

namespace {

namespace b = buttons;

// A panel's answer (a rewarded video, a purchase) arrives within a few frames.
constexpr int kAnswerFrames = 5;
// A spin ends twenty seconds after it starts; beyond this it is taken as stuck.
constexpr double kMaxSpinSeconds = 30;
// Longest wait on the engine's clock for a race to have its player; after it waitForRace gives up.
constexpr double kMaxLoadSeconds = 30;
// Above an escape mission's limit, so that the chase meter stays full.
constexpr float kEscapeMargin = 20;

// CPU time of the whole process with all its threads, not of the calling thread. The value has a
// meaning only as the difference of two readings.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Text that does not start with a number, or one too large for an int, counts as 0. stoi stops at
// the first character that is no digit, so "120 coins" reads as 120, and "1,250" would read as 1:
// the text must come without separators.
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

// The rewarded placements the report counts, by kind.
const std::pair<std::string_view, const char*> kRewardedKinds[] = {
    {placements::kWatchVideoCoin, "coin videos"},
    {placements::kWatchVideoToken, "token videos"},
    {placements::kWatchVideoX2, "double videos"},
    {KB_MainMenuHandler::kBuyCarPlacement, "car offers"},
    {KB_MainMenuHandler::kBuyAllCarsPlacement, "car packs"},
    {placements::kBuyAdFree, "ad-free"},
};

// Turns the mission's mode into a way of driving. An escape with a limit of 100 is driven at 120
// or more; a mode other than the two named is driven flat out.
MissionDriving drivingFor(const TQ_CarrierStart& start) {
  if (start.mode == "COMBO") return {.seekNearMisses = true};
  if (start.mode == "ESCAPE") return {.minimumSpeed = start.escapeMinSpeed + kEscapeMargin};
  return {.flatOut = true};
}

// Every way back from a panel or pop-up to the main panel, the innermost first.
const std::string_view kWaysBack[] = {b::kCloseBuyCarOk, b::kCloseNotEnoughMoney, b::kConfirmNo,    b::kModsBack,
                                      b::kGarageBack,    b::kShowroomBack,         b::kLuckyWheelBack, b::kGetCoinsBack,
                                      b::kCareerBack,    b::kModeSelectionBack,    b::kOptionsBack,    b::kCreditsBack};

// Keeps references to the plan, the policy and the result, so all three must outlive it. The
// engine and player pointers belong to the session being played and are replaced at the next
// playSession.
class PlayerSim {
public:
  // The draws are seeded from the plan's seed and the player's index, so a player repeats the same
  // choices for the same plan and policy. The skill is the first draw; another draw put before it
  // would shift all that follow.
  PlayerSim(const PlayerPlan& plan, const Policy& policy, PlayerResult& result)
      : plan_(plan), policy_(policy), result_(result), draws_(mixSeed(plan.seed, static_cast<std::uint64_t>(plan.index))) {
    skill_ = drawSkill(policy, draws_);
    switch (skill_) {
      case AutopilotSkill::Cautious: result_.skill = "cautious"; break;
      case AutopilotSkill::Average: result_.skill = "average"; break;
      case AutopilotSkill::Expert: result_.skill = "expert"; break;
    }
    // Known sources and activities start at 0, so one that never occurs still appears in the
    // result.
    for (const std::string& source : incomeSources()) result_.income[source] = 0;
    for (const std::string& activity : activities()) result_.activitySeconds[activity] = 0;
    result_.missions.assign(static_cast<std::size_t>(policy.careerMissions), MissionRecord{});
  }

  // One launch of the game; false when the game could not be played on.
  bool playSession(Engine& engine, Player& player) {
    engine_ = &engine;
    player_ = &player;
    // A failed launch adds no session and no play time, but the balance is still booked, so that
    // the start balance plus income less spending equals the final balance. An empty carAffordable
    // means that no earlier session has started, and then the start balance is taken here.
    if (!player.openMenu()) {
      ++result_.failures["the menu did not start"];
      if (result_.carAffordable.empty()) result_.startBalance = lastBalance_ = coins();
      book("launch");
      result_.finalBalance = coins();
      return false;
    }
    // The clock starts after the menu is open, so loading it is not play time. playSeconds is the
    // total that the last endSession left.
    playedBefore_ = result_.playSeconds;
    sessionStart_ = engine.realtimeSinceStartup();
    stuckSeconds_ = 0;
    videoSeconds_ = 0;
    result_.sessionStarts.push_back(playedBefore_);
    // countAds writes to the last entry of adsBySession, so it must be added before the first menu
    // visit.
    result_.adsBySession.emplace_back();
    for (const std::string& kind : adKinds()) result_.adsBySession.back()[kind] = 0;
    if (result_.carAffordable.empty()) {
      const auto& cars = KB_PlayerCars::instance().cars;
      result_.carAffordable.assign(cars.size(), std::nullopt);
      result_.carBought.assign(cars.size(), std::nullopt);
      result_.startBalance = coins();
      lastBalance_ = coins();
    }
    // Catches what changed between the end of the last session and this menu. In the first session
    // lastBalance_ has just been set, so nothing is booked.
    book("launch");
    sample();
    const double limit = plan_.sessionMinutes * 60;
    bool playable = true;
    // The limit is tested between rounds, so a session runs over by what is left of its last menu
    // visit and race: with a limit of 10 minutes, a round begun at 9:50 is played to its end.
    while (playable && sessionSeconds() < limit) {
      menuVisit();
      playable = race();
    }
    endSession();
    return playable;
  }

private:
  // Play time of this session: a race quit for running too long is not play; a rewarded video is.
  double sessionSeconds() const {
    // With 600 s on the clock, 45 s in a race that was quit and two videos of 30 s, the play time
    // is 600 - 45 + 60 = 615 s.
    return engine_->realtimeSinceStartup() - sessionStart_ - stuckSeconds_ + videoSeconds_;
  }
  double now() const { return playedBefore_ + sessionSeconds(); }
  int coins() const { return Prefs::getInt(keys::kCurrency); }
  int tokens() const { return Prefs::getInt(keys::kToken); }

  // Whether a pressable button of that name is on screen. Names are compared first: the sim asks every
  // frame while the wheel turns, and looking at every object's buttons was a fifth of its time.
  bool shown(std::string_view button) const {
    for (const GameObject* object : engine_->allObjects()) {
      if (object->name() != button) continue;
      for (const Button* b : object->getComponents<Button>()) {
        if (b->pressable()) return true;
      }
    }
    return false;
  }

  // Presses a button that is on screen; otherwise counts the action as unavailable and logs it once.
  bool tryPress(const std::string& action, std::string_view button) {
    // A press that finds its button returns what press() says and is not counted as unavailable,
    // even if it fails.
    if (shown(button)) return player_->press(button);
    const std::string key = action + " (" + std::string(button) + ")";
    ++result_.unavailable[key];
    // Shared by all the players of the process, so an action is logged once for the whole run,
    // while the counter above is kept per player.
    static std::set<std::string> logged;
    if (logged.insert(key).second) logInfo("sim: skipped " + key + ": the button is not in the scene");
    return false;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) player_->frame();
  }

  // Full-screen effects only change pixels no one looks at here, and they were a third of the sim's time.
  void skipImageEffects() {
    // Reaches the effects that exist at this moment, which is why it is called again on each menu
    // visit and after each race has loaded.
    for (ImageEffect* effect : engine_->findObjectsOfType<ImageEffect>()) effect->setEnabled(false);
  }

  // Each round presses the first way back on screen and then looks again, since closing one panel
  // may reveal another. With a confirmation open over the garage, kConfirmNo goes first and
  // kGarageBack in the next round. The eight rounds keep a panel that will not close from holding
  // the player forever.
  void toMainPanel() {
    for (int round = 0; round < 8 && !shown(b::kPlay); ++round) {
      for (std::string_view back : kWaysBack) {
        if (shown(back)) {
          player_->press(back);
          break;
        }
      }
    }
  }

  // The balance change since the last call, booked to its cause: a rise as income, a fall as spending.
  void book(const std::string& cause) {
    // A balance going from 500 to 350 books 150 as spending. Only the net change is seen, so call
    // this after each action with a cause of its own: a gain of 100 and a cost of 100 between two
    // calls would leave no trace.
    const int balance = coins();
    const int change = balance - lastBalance_;
    lastBalance_ = balance;
    if (change > 0) result_.income[cause] += change;
    if (change < 0) result_.spending[cause] += -change;
  }

  // Counts what the advertising bridge did since the last call; every rewarded video costs play time.
  void countAds() {
    // Needs a session entry in adsBySession. The events are cleared at the end, so that none is
    // counted twice.
    AdBridge& bridge = AdBridgeSystem::of(*engine_);
    std::map<std::string, int>& counts = result_.adsBySession.back();
    for (const AdEvent& event : bridge.events()) {
      if (event.kind == AdEventKind::Shown) {
        ++counts["placements shown"];
        ++counts["shown " + event.placement];
      }
      if (event.kind != AdEventKind::RewardGranted) continue;
      for (const auto& [placement, kind] : kRewardedKinds) {
        if (event.placement == placement) ++counts[kind];
      }
      // The game's answer takes only a few frames, so the policy's length of a video is added by
      // hand. It goes to the play time and to the activity alike; otherwise the menu time, which
      // is the remainder, would be wrong. A reward of a placement not in kRewardedKinds costs time
      // too.
      videoSeconds_ += policy_.videoSeconds;
      result_.activitySeconds["videos"] += policy_.videoSeconds;
    }
    bridge.clearEvents();
  }

  void endSession() {
    // Must come before now() is read, because it can still add video time to the session.
    countAds();
    book("session end");
    sample();
    result_.playSeconds = now();
    result_.finalBalance = coins();
    // Menu time is whatever the other activities leave: 3600 s played, with 2700 racing, 120
    // videos and 60 spinning, leaves 720. All of these are totals over the sessions so far, so
    // "menus" is skipped in the sum and overwritten, not added to.
    double busy = 0;
    for (const auto& [activity, seconds] : result_.activitySeconds) {
      if (activity != "menus") busy += seconds;
    }
    result_.activitySeconds["menus"] = result_.playSeconds - busy;
  }

  // The name is the stem of the car's prefs keys. It is empty without a menu, for an index outside
  // the list or when the car object is gone.
  std::string carObjectName(int index) const {
    const KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
    if (!menu || index < 0 || static_cast<std::size_t>(index) >= menu->createdCars.size()) return {};
    const Handle<GameObject>& car = menu->createdCars[static_cast<std::size_t>(index)];
    return car ? car->name() : std::string();
  }

  // Read afresh from the prefs and the car list on each call, so a snapshot is out of date as soon
  // as a button has been pressed.
  PlayerState state() const {
    PlayerState s;
    s.coins = coins();
    s.tokens = tokens();
    const auto& cars = KB_PlayerCars::instance().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const int index = static_cast<int>(i);
      // Either mark is enough: the car's own flag or the ownership saved under its object name.
      const bool owned = cars[i].unlocked || Prefs::getInt(keys::ownedKey(carObjectName(index))) == 1;
      s.cars.push_back({cars[i].price, index < KB_MainMenuHandler::kCoinCars, owned});
    }
    // The upgrade levels are those of the selected car alone, so they change when the player
    // selects another one.
    const std::string raced = carObjectName(Prefs::getInt(keys::kSelectedPlayerCarIndex));
    for (const std::string& upgrade : policy_.upgrades) {
      int level = Prefs::getInt(raced + upgrade + "Level");
      // Siren, nitrous and turbo are bought once.
      if (Prefs::getInt(raced + upgrade) == 1) level = policy_.upgradeMaxLevel;
      s.upgradeLevels.emplace_back(upgrade, level);
    }
    s.careerLevel = Prefs::getInt(keys::kCarrierLevel);
    s.adFree = Prefs::getInt(keys::kUnlockAdFree) == 1;
    s.carPack = Prefs::getInt(keys::kUnlockPack) == 1;
    return s;
  }

  // The level is known only from a results screen; the default of -1 keeps the last one read.
  void sample(int level = -1) {
    if (level >= 0) level_ = level;
    // Adds up booked income, so book() must run before sample(), or the coins earned lag behind
    // the balance of the same moment.
    std::int64_t earned = 0;
    for (const auto& [source, amount] : result_.income) earned += amount;
    const double t = now();
    const PlayerState s = state();
    result_.samples.push_back({t, earned, s.coins, level_, s.careerLevel});
    // Only the first moment is kept. An owned car counts as affordable because paying may already
    // have lowered the balance: with 1200 coins and a price of 1000, the sample after the purchase
    // sees 200.
    for (std::size_t i = 0; i < s.cars.size() && i < result_.carAffordable.size(); ++i) {
      // A paid offer has no coin price the game charges, so it is never "affordable".
      if (!result_.carAffordable[i] && s.cars[i].coinBought && (s.cars[i].owned || s.coins >= s.cars[i].price)) {
        result_.carAffordable[i] = t;
      }
      if (!result_.carBought[i] && s.cars[i].owned) result_.carBought[i] = t;
    }
    const bool upgraded = fullyUpgraded(policy_, s);
    if (upgraded && !result_.fullyUpgraded) result_.fullyUpgraded = t;
    // The stretch since the last sample belongs to the state found then, so it is added before the
    // flag is renewed. With nothing left to buy at 100 s and the next sample at 160 s, 60 s are
    // added.
    if (nothingLeftToBuy_) result_.nothingToBuySeconds += t - lastSample_;
    nothingLeftToBuy_ = nothingLeftToBuy(policy_, s);
    lastSample_ = t;
  }

  // The steps expect the main panel and return to it, and race() starts from there as well. The
  // ads are counted last, after the steps that can show them.
  void menuVisit() {
    skipImageEffects();
    takeOffers();
    buyCars();
    upgrade();
    paint();
    luckyWheel();
    videos();
    toMainPanel();
    countAds();
  }

  // The rewarded purchases: the car pack, the ad-free unlock and one paid car, each by its take-up chance.
  void takeOffers() {
    // The choices are drawn once, before any button is pressed. In each pair the first press opens
    // the panel and the second buys, so a missing first button is counted once and the second is
    // not tried.
    const OfferChoice choice = chooseOffers(policy_, state(), draws_);
    if (choice.carPack && tryPress("car pack", b::kCarPack) && tryPress("car pack", b::kBuyCarPack)) {
      frames(kAnswerFrames);
      book("car pack");
      sample();
    }
    toMainPanel();
    if (choice.adFree && tryPress("ad-free", b::kAdFree) && tryPress("ad-free", b::kBuyAdFree)) {
      frames(kAnswerFrames);
      book("ad-free");
    }
    toMainPanel();
    if (choice.car) {
      std::string error;
      if (player_->browseTo(*choice.car, error) && player_->buyCarOnShow()) player_->pressIfShown(b::kSelectCar);
      book("car offers");
      sample();
      toMainPanel();
    }
  }

  void buyCars() {
    // The policy is asked again after each purchase, with the new balance and garage. A purchase
    // that fails must leave the loop, since nothing would have changed and the same car could be
    // chosen again without end.
    for (std::optional<int> car = carToBuy(policy_, state()); car; car = carToBuy(policy_, state())) {
      std::string error;
      bool owned = player_->browseTo(*car, error) && player_->buyCarOnShow();
      if (owned) player_->pressIfShown(b::kSelectCar);
      book("cars");
      toMainPanel();
      sample();
      if (!owned) return;
    }
  }

  void upgrade() {
    const std::optional<std::string> item = upgradeToBuy(policy_, state());
    // At most one upgrade per menu visit.
    if (!item) return;
    std::string error;
    // The item was chosen from the levels of the selected car, so that car has to be on show
    // before the garage opens.
    if (player_->browseTo(Prefs::getInt(keys::kSelectedPlayerCarIndex), error) && tryPress("upgrade", b::kGarage) &&
        tryPress("upgrade", b::kUpgradeCategory) && tryPress("upgrade", b::upgradeItem(*item))) {
      frames(kAnswerFrames);
      book("upgrades");
      sample();
    }
    toMainPanel();
  }

  void paint() {
    // The chance is drawn before the coins are looked at, so being poor does not shift the later
    // draws.
    if (policy_.paints.empty() || !draws_.chance(policy_.paintChance) || coins() < policy_.paintWhenCoins) return;
    const std::string& colour =
        policy_.paints[static_cast<std::size_t>(draws_.between(0, static_cast<int>(policy_.paints.size()) - 1))];
    std::string error;
    if (player_->browseTo(Prefs::getInt(keys::kSelectedPlayerCarIndex), error) && tryPress("paint", b::kGarage) &&
        tryPress("paint", b::kPaintCategory) && tryPress("paint", b::paintItem(colour))) {
      // The confirmation is optional: pressIfShown goes around tryPress, so its absence is not
      // counted as an unavailable action.
      player_->pressIfShown(b::kConfirmYes);
      frames(kAnswerFrames);
      book("paint");
      sample();
    }
    toMainPanel();
  }

  void luckyWheel() {
    // Tokens and spins are planned from the same snapshot, before the purchase; the loops below
    // then check what the player really holds.
    const PlayerState before = state();
    const int buy = tokensToBuy(policy_, before);
    const int spins = spinsToMake(policy_, before, buy);
    if (spins <= 0) return;
    if (!tryPress("lucky wheel", b::kLuckyWheel)) return;
    // With 250 coins, a price of 100 and three tokens planned, two are bought: the balance goes
    // 250, 150, 50 and stops there.
    for (int i = 0; i < buy && coins() >= policy_.tokenPrice; ++i) {
      if (!tryPress("buy token", b::kBuyToken)) break;
      frames(1);
      book("tokens");
    }
    const double started = engine_->realtimeSinceStartup();
    for (int i = 0; i < spins && tokens() > 0; ++i) {
      const int held = tokens();
      if (!tryPress("spin", b::kSpinWheel)) break;
      if (tokens() >= held) break;  // the wheel refused the spin
      // The wheel's back button returning marks the end of a spin. The time limit ends the wait if
      // it does not, and the balance is booked either way.
      const double until = engine_->realtimeSinceStartup() + kMaxSpinSeconds;
      while (!shown(b::kLuckyWheelBack) && engine_->realtimeSinceStartup() < until) player_->frame();
      book("wheel");
      sample();
    }
    // Counts from after the token purchases, which therefore fall under menu time.
    result_.activitySeconds["spinning"] += engine_->realtimeSinceStartup() - started;
    toMainPanel();
  }

  void videos() {
    // Both chances are drawn on each visit, before any test, so the random sequence does not
    // depend on which buttons exist.
    const bool coinVideo = draws_.chance(policy_.coinVideoChance);
    const bool tokenVideo = draws_.chance(policy_.tokenVideoChance);
    if (!coinVideo && !tokenVideo) return;
    if (!tryPress("videos", b::kGetCoins)) return;
    if (coinVideo && tryPress("coin video", b::kWatchVideoCoin)) frames(kAnswerFrames);
    if (tokenVideo && tryPress("token video", b::kWatchVideoToken)) frames(kAnswerFrames);
    book("videos");
    sample();
    toMainPanel();
  }

  bool waitForRace() {
    // Both the race handler and its player must exist. Running frames is what moves the clock
    // toward the limit.
    const double until = engine_->realtimeSinceStartup() + kMaxLoadSeconds;
    while (engine_->realtimeSinceStartup() < until) {
      const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
      if (race && race->player) return true;
      player_->frame();
    }
    return false;
  }

  // Starts the current career mission from the main panel and drives it as that mission's type asks.
  bool startMission(RaceRun& run) {
    // Read before the race, since a win moves this level on; it is also the index of the attempt.
    const int mission = Prefs::getInt(keys::kCarrierLevel);
    if (!tryPress("career", b::kCareer)) return false;
    if (!tryPress("career", b::careerMission(mission))) {
      toMainPanel();
      return false;
    }
    // The start button carries the mission's mode and speed limit. They are read while the career
    // panel is still open, before the press that leaves for the race.
    const GameObject* button = engine_->find(b::kCareerStart);
    const auto* start = button ? button->getComponent<TQ_CarrierStart>() : nullptr;
    if (start) run.mission = drivingFor(*start);
    if (!start || !tryPress("career", b::kCareerStart)) {
      toMainPanel();
      return false;
    }
    if (!waitForRace()) return false;
    // The mission decides the mode, not the policy, so it is read back once the race is loaded.
    // Index 3 and anything unexpected are treated as Bomb.
    switch (Prefs::getInt(keys::kSelectedModeIndex)) {
      case 0: run.mode = RaceMode::OneWay; break;
      case 1: run.mode = RaceMode::TwoWay; break;
      case 2: run.mode = RaceMode::TimeAttack; break;
      default: run.mode = RaceMode::Bomb; break;
    }
    // An attempt counts once the race is loaded. Missions beyond the policy's careerMissions have
    // no record and are passed over.
    if (static_cast<std::size_t>(mission) < result_.missions.size()) ++result_.missions[static_cast<std::size_t>(mission)].attempts;
    return true;
  }

  // One race from the main panel back to it; false when the game could not be played on.
  bool race() {
    PlayerState s = state();
    RaceChoice choice = chooseRace(policy_, s, skill_, draws_);
    // Kept apart because s.careerLevel may be overwritten below, and a win is credited to the
    // mission that was driven.
    const int missionBefore = s.careerLevel;
    bool started = false;
    if (choice.career) {
      started = startMission(choice.run);
      if (!started) {
        s.careerLevel = policy_.careerMissions;  // race a mode instead
        choice = chooseRace(policy_, s, skill_, draws_);
        // A failed start can leave the player outside the menu, and a mode can only be chosen from
        // there.
        if (engine_->sceneName() != kMenuSceneName && !player_->openMenu()) return false;
      }
    }
    std::string error;
    // Taken after a career mission has loaded but before startRace, so loading counts as racing
    // for a mode and as menu time for a mission.
    const double raceStart = engine_->realtimeSinceStartup();
    if (!started && !player_->startRace(choice.run, error)) {
      ++result_.failures["a race could not start: " + error];
      return false;
    }
    skipImageEffects();
    StallWatch watch(*engine_, choice.run.mode == RaceMode::TwoWay);
    const RaceOutcome outcome = player_->driveRace(choice.run, [&watch](const RaceProgress& progress) { watch(progress); });
    result_.sideSteps += watch.sideSteps();
    ++result_.races;
    const std::string kind = choice.career ? "career" : std::string(raceModeName(choice.run.mode));
    ++result_.racesByKind[kind];
    if (!outcome.finished) {
      ++result_.failedRaces;
      ++result_.failures[kind + ": " + outcome.failure];
      // A race that was quit is not play: its seconds leave the play time here and the racing time
      // below, and both must agree or the menu time goes wrong. Of 200 s on the clock with 180
      // simulated, 20 stay as racing. The session goes on if the menu opens again.
      stuckSeconds_ += outcome.simulatedSeconds;
      countAds();
      book("races quit");
      const bool menu = player_->openMenu();
      result_.activitySeconds["racing"] += engine_->realtimeSinceStartup() - raceStart - outcome.simulatedSeconds;
      return menu;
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
    // The rows are already booked by source, so the mark moves up by their sum and book() sees
    // only the rest. If the balance goes from 1000 to 1700 and the rows make 550, the mark is 1550
    // and 150 are booked as bonus or other pay.
    lastBalance_ += rows;
    book(choice.career ? "mission bonuses" : "other race pay");
    const int missionAfter = Prefs::getInt(keys::kCarrierLevel);
    // A win shows as a raised career level. Later wins add to the count, but the first one keeps
    // its time.
    if (choice.career && missionAfter > missionBefore && static_cast<std::size_t>(missionBefore) < result_.missions.size()) {
      MissionRecord& record = result_.missions[static_cast<std::size_t>(missionBefore)];
      ++record.wins;
      if (!record.won) record.won = now();
    }
    sample(parseInt(outcome.screen.expLevel));
    // Must happen while the results screen is up, and after the race pay is booked, so that the
    // doubled coins get a cause of their own.
    if (draws_.chance(policy_.doubleChance) && tryPress("double", b::kDouble)) {
      frames(kAnswerFrames);
      book("doubles");
      sample();
    }
    const bool menu = player_->backToMenu();
    result_.activitySeconds["racing"] += engine_->realtimeSinceStartup() - raceStart;
    // After the way back to the menu, so that ads and coins that come on that way belong to this
    // race's session.
    countAds();
    book("after races");
    return menu;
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
  double videoSeconds_ = 0;  // of this session, watching rewarded videos
  // In play time over all sessions, like now(), so a stretch may span two sessions.
  double lastSample_ = 0;
  bool nothingLeftToBuy_ = false;
  // The balance up to which every change has been booked.
  int lastBalance_ = 0;
  int level_ = 0;
};

}  // namespace

// Plays one player from first launch to last session. The sessions share dataDir and PlayerSim
// expects to find the last balance again, so the saved game must carry over between them.
PlayerResult simulatePlayer(const PlayerPlan& plan, const Policy& policy, const std::filesystem::path& dataDir) {
  const double cpuStart = cpuSeconds();
  PlayerResult result;
  result.index = plan.index;
  PlayerSim sim(plan, policy, result);
  for (int session = 0; session < plan.sessions; ++session) {
    // Each session gets its own game seed, fixed by the plan, the player and the session number,
    // so a run can be repeated. The cast keeps the low 32 bits.
    const auto seed = static_cast<std::uint32_t>(
        mixSeed(plan.seed, static_cast<std::uint64_t>(plan.index), static_cast<std::uint64_t>(session) + 1));
    GameSession game(AppOptions{.seed = seed, .dataDir = dataDir.string()});
    // Declared after the game, so it is destroyed before the engine it uses.
    Player player(game.engine(), false);
    // A player the game cannot carry on with ends there; the report counts why.
    if (!sim.playSession(game.engine(), player)) break;
  }
  result.cpuSeconds = cpuSeconds() - cpuStart;
  return result;
}

// Starts a game of its own in the scratch directory to read the cars and missions. It appends to
// the lists, so config must arrive with them empty.
void describeContent(RunConfig& config, const std::filesystem::path& scratchDir) {
  config.contentHash = contentHash(contentDir());
  config.build = std::string(buildId());
  GameSession game(AppOptions{.seed = 1, .dataDir = scratchDir.string()});
  for (const Cars& car : KB_PlayerCars::instance().cars) {
    config.carNames.push_back(car.name);
    config.carPrices.push_back(car.price);
    // Before the push, the size of coinCars is the index of this car, so the first kCoinCars
    // entries become true and the rest false.
    config.coinCars.push_back(static_cast<int>(config.coinCars.size()) < KB_MainMenuHandler::kCoinCars);
  }
  Player player(game.engine(), false);
  if (!player.openMenu()) throw std::runtime_error("the menu scene did not start");
  player.press(b::kCareer);  // the mission buttons live in the career panel
  for (int m = 0; m < TQ_CarrierLevel::kMissionCount; ++m) {
    const GameObject* button = game.engine().find(b::careerMission(m));
    const auto* mission = button ? button->getComponent<TQ_CarrierLevel>() : nullptr;
    // A mission without a button gets an empty title, so that position m in the list remains
    // mission m.
    config.missionTypes.push_back(mission ? mission->missionTitle : std::string());
  }
}

}  // namespace nm::app::sim
