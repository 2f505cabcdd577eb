/*
 * Runs the game by pressing scene buttons and stepping frames, so that the game's own handlers
 * make every change a player would cause. A race goes through openMenu, if wanted browseTo, then
 * startRace and driveRace; a career race uses selectCareerMission and startCareerMission in place
 * of startRace. Waiting means polling a condition between frames in stepUntil. Frames can load
 * scenes and destroy objects, so menu and race handlers are looked up again through Instance(),
 * and objects kept across frames sit in Handles that are tested before use. Balances and ownership
 * come from Prefs, labels and results from the scene.
 */
#include "player.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli_words.h"
#include "foundation/prefs_keys.h"
#include "foundation/stored_float.h"
#include "foundation/localization.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/core/game_object.h"
#include "platform/framework/player_cars.h"
#include "platform/settings/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/dv_car_controller.h"
#include "platform/vehicle/human_driver.h"
#include "race/kb_button_slide_animation.h"
#include "race/kb_count_animation.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/tq_carrier_level.h"
#include "race_finisher.h"
#include "scenes/button_names.h"
#include "scenes/scene_reader.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {

// The step handed to the engine for every frame. In real time that makes 1 / 0.02 = 50 frames a
// second at pace 1 and 100 at pace 2; the step itself does not change with the pace.
constexpr float kRaceFrameSeconds = 0.02f;
constexpr std::chrono::milliseconds kMaxCatchUp{250};
// The reveal runs on real time after the race; it takes seconds.
constexpr double kRevealLimitSeconds = 120;
// Above the escape limit, so that the bomb meter stays full while the run lasts.
constexpr float kEscapeMargin = 25;
// The autopilot's top speed once a bomb run is over: the meter drains and ends the race.
constexpr float kGiveUpSpeed = 60;

// An empty handle reads as empty text, so a label that is not set needs no check by the caller.
std::string textOf(const Handle<Text>& label) { return label ? label->text() : std::string(); }

// Null until the race scene has both its handler and its player car, which is what the waits after
// a start button poll for. The pointer is only good until the next frame, which may destroy the
// car, so driveRace moves it into a Handle.
KB_PlayerHandler* playerHandler() {
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  if (!race || !race->player) return nullptr;
  return race->player->getComponent<KB_PlayerHandler>();
}

// The results rows as the command line names them.
std::string labelOf(std::string_view row) {
  // These labels also become the keys of the race command's JSON totals, so rewording one changes
  // that output. A row without an entry keeps its scene name.
  static const std::pair<std::string_view, std::string_view> kLabels[] = {
      {"TotalScore", "points"},
      {"TotalDistance", "distance"},
      {"TotalNearMiss", "near misses"},
      {"TotalOverspeed", "high speed"},
      {"TotalOppositeDirection", "oncoming lanes"},
      {"TotalDistanceMoney", "distance coins"},
      {"TotalNearMissMoney", "near-miss coins"},
      {"TotalOverspeedMoney", "high-speed coins"},
      {"TotalOppositeDirectionMoney", "oncoming coins"},
      {"TotalMoney", "coins"},
  };
  for (const auto& [name, label] : kLabels) {
    if (name == row) return std::string(label);
  }
  return std::string(row);
}

// The results have to be up before the animations are looked at: in a scene with no such
// animations both loops would pass at once and report a finished reveal.
bool revealFinished(Engine& engine) {
  if (!resultsShown(engine)) return false;
  for (const KB_ButtonSlideAnimation* slide : engine.findObjectsOfType<KB_ButtonSlideAnimation>()) {
    if (!slide->endedAnimation) return false;
  }
  for (const KB_CountAnimation* count : engine.findObjectsOfType<KB_CountAnimation>()) {
    if (!count->endedAnimation) return false;
  }
  return true;
}

// Takes the texts as displayed, not the race's numbers. Without a results view the screen comes
// back empty. The tokens are a separate field of the view, so they are appended after its lines.
ResultsScreen screenOf(const Engine& engine) {
  ResultsScreen screen;
  const std::optional<ResultsView> view = readResults(engine);
  if (!view) return screen;
  screen.caption = view->caption;
  for (const ResultLine& line : view->lines) screen.totals.emplace_back(labelOf(line.name), line.value);
  screen.totals.emplace_back("tokens", view->token);
  screen.expCaption = view->expCaption;
  screen.expLevel = view->expLevel;
  return screen;
}

}  // namespace

// Names match exactly, case included, so "Expert" gives nullopt. A new name also has to go into
// the text of unknownSkill.
std::optional<AutopilotSkill> autopilotSkillFromName(std::string_view name) {
  if (name == "cautious") return AutopilotSkill::Cautious;
  if (name == "average") return AutopilotSkill::Average;
  if (name == "expert") return AutopilotSkill::Expert;
  return std::nullopt;
}

std::string unknownSkill(std::string_view name) {
  return sayText("unknown skill \"", "未知的水平 \"") + std::string(name) +
         sayText("\"; use cautious, average or expert", "\"; 用 cautious, average 或 expert");
}

// The inverse of raceModeName: both have to use the same words, because the JSON output prints a
// mode under the name that --mode accepts.
std::optional<RaceMode> raceModeFromName(std::string_view name) {
  if (name == "one-way") return RaceMode::OneWay;
  if (name == "two-way") return RaceMode::TwoWay;
  if (name == "time-attack") return RaceMode::TimeAttack;
  if (name == "bomb") return RaceMode::Bomb;
  return std::nullopt;
}

std::string_view raceModeName(RaceMode mode) {
  switch (mode) {
    case RaceMode::OneWay: return "one-way";
    case RaceMode::TwoWay: return "two-way";
    case RaceMode::TimeAttack: return "time-attack";
    case RaceMode::Bomb: return "bomb";
  }
  // Reached only by a value outside the enum. The switch has no default, which lets a compiler
  // warn about a newly added mode.
  return "?";
}

// For text meant to be read; machine-readable output uses raceModeName, which does not change with
// the language.
std::string raceModeWord(RaceMode mode) {
  switch (mode) {
    case RaceMode::OneWay: return localized("OneWayText", "单向");
    case RaceMode::TwoWay: return localized("TwoWayText", "双向");
    case RaceMode::TimeAttack: return localized("TimeAttackText", "计时挑战");
    case RaceMode::Bomb: return localized("BombText", "逃脱");
  }
  return "?";
}

// The only place where this class steps the engine, so press and every wait are paced here too.
void Player::frame() {
  if (realtime_) {
    // Frames of the same length as headless ones, paced to the clock, so that a race runs as it would
    // headless and a replay of it drives again. A machine that falls behind catches up for a moment at
    // most; then the game runs slower instead.
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    // A frame due 400 ms ago is moved to now and the lag is forgotten; one due 100 ms ago keeps
    // its time, and frames run without sleeping until the schedule is met. On the first call
    // nextFrame_ is still the clock's epoch, so this normally starts the schedule as well.
    if (nextFrame_ < now - kMaxCatchUp) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
    // Added to the due time and not to the current time, so that oversleeping does not add up. At
    // pace 2 the next frame is due 0.02 / 2 = 10 ms later. The pace has to be above zero.
    nextFrame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRaceFrameSeconds / pace_));
  }
  engine_.step(kRaceFrameSeconds);
}

// The condition is tested before the first frame, so one that already holds costs none, and it is
// tested before the time limit, so a condition met by the last frame still counts. The limit is
// measured on realtimeSinceStartup, whereas driveRace limits the race itself by time().
bool Player::stepUntil(const std::function<bool()>& done, double maxSeconds) {
  const double until = engine_.realtimeSinceStartup() + maxSeconds;
  while (!done()) {
    if (engine_.realtimeSinceStartup() > until) return false;
    frame();
  }
  return true;
}

// A button that is not pressable costs no frame here, unlike in press, which steps one either way.
bool Player::pressIfShown(std::string_view button) {
  const auto shown = pressableButtons(engine_);
  if (std::find(shown.begin(), shown.end(), button) == shown.end()) return false;
  return press(button);
}

// The frame lets the game act on the press before the caller looks at the result. The return value
// is about the press alone; callers that need its effect read the state afterwards, as browseTo
// and buyCarOnShow do.
bool Player::press(std::string_view button) {
  const bool pressed = pressButton(engine_, button);
  frame();
  return pressed;
}

bool Player::openMenu() {
  engine_.loadScene(kMenuSceneBuildIndex);
  // Waits for the handler as well as the scene name, since showroom and browseTo take the car list
  // from it.
  const bool loaded = stepUntil(
      [this] { return engine_.sceneName() == kMenuSceneName && KB_MainMenuHandler::Instance() != nullptr; }, 10);
  frame();  // the showroom's first frame: labels and balances
  return loaded;
}

// Balances are filled even without a menu. The car fields then keep their defaults, with owned
// false, so a caller that checks ownership refuses to race.
Showroom Player::showroom() const {
  Showroom view;
  view.coins = Prefs::getInt(keys::kCurrency);
  view.tokens = Prefs::getInt(keys::kToken);
  const KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
  if (!menu) return view;
  view.carIndex = menu->carIndex;
  view.carName = textOf(menu->carName);
  view.price = textOf(menu->carPrice);
  // A negative index becomes a huge unsigned number here, so the upper bounds tested below reject
  // it too.
  const auto index = static_cast<std::size_t>(menu->carIndex);
  const auto& catalogue = KB_PlayerCars::instance().cars;
  // The same index is used in both lists. If either is too short, the name stays as the label
  // shows it and owned stays false.
  if (index < menu->createdCars.size() && menu->createdCars[index] && index < catalogue.size()) {
    // The showroom's rule: it races only a car stored as owned (1) or free in the catalogue.
    const Cars& entry = catalogue[index];
    // The configured name under English, else the showroom's display name for it.
    view.carName = speaksEnglish() ? entry.name : KB_MainMenuHandler::GetName(entry.name);
    // The key is built from the created car object's name, not from the catalogue name. A price of
    // 0 is below 1 and counts as owned without any stored value.
    view.owned = Prefs::getInt(keys::ownedKey(menu->createdCars[index]->name())) == 1 || entry.unlocked ||
                 entry.price < 1;
  }
  return view;
}

bool Player::browseTo(int carIndex, std::string& error) {
  const KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
  // Without a menu the count is 0, so the range test refuses every index and the uses of
  // Instance() below are not reached.
  const int cars = menu ? static_cast<int>(menu->createdCars.size()) : 0;
  if (carIndex < 0 || carIndex >= cars) {
    error = sayText("there is no car ", "展厅里没有车 ") + std::to_string(carIndex) + sayText(" in the showroom (cars 0 to ", " (车 0 到 ") +
            std::to_string(cars - 1) + ")";
    return false;
  }
  press(buttons::kShowroom);
  // The index is read again after each press. The bound of one press per car ends the loop when
  // the button does not lead to the wanted car.
  for (int presses = 0; presses < cars && KB_MainMenuHandler::Instance()->carIndex != carIndex; ++presses) {
    press(buttons::kNextCar);
  }
  return KB_MainMenuHandler::Instance()->carIndex == carIndex;
}

// Judged by ownership and not by the press, so a car that was already owned or free gives true as
// well.
bool Player::buyCarOnShow() {
  press(buttons::kBuyCar);
  // A rewarded purchase is answered by the bridge a frame or more later.
  for (int i = 0; i < 5; ++i) frame();
  return showroom().owned;
}

// The order of presses follows the panels: leave the showroom, play, mode, and for a time attack
// its distance. A failure returns at once and leaves the menu on the panel it had reached.
bool Player::startRace(const RaceRun& run, std::string& error) {
  // From the showroom panel, if the player browsed there; the main panel otherwise.
  pressIfShown(buttons::kSelectCar);
  // Selecting comes before going back, so that the browsed car is the one raced; the race command
  // compares the stored selection with it afterwards.
  pressIfShown(buttons::kShowroomBack);
  if (!press(buttons::kPlay)) {
    error = sayText("the menu's play button cannot be pressed", "菜单的开始按钮按不了");
    return false;
  }
  bool pressed = false;
  switch (run.mode) {
    case RaceMode::OneWay: pressed = press(buttons::kOneWay); break;
    case RaceMode::TwoWay: pressed = press(buttons::kTwoWay); break;
    case RaceMode::Bomb: pressed = press(buttons::kBomb); break;
    case RaceMode::TimeAttack:
      press(buttons::kTimeAttack);
      // The distance button decides the result for a time attack, since it is the press that names
      // the race.
      pressed = press(buttons::timeAttackDistance(run.distance));
      if (!pressed) error = sayText("the menu offers no time-attack race over ", "菜单没有这个距离的计时赛: ") + std::to_string(run.distance) + " m";
      break;
  }
  if (!pressed) {
    // Keeps the more precise distance message if one was set. This relies on the caller passing in
    // an empty error string.
    if (error.empty()) error = sayText("the mode button cannot be pressed", "模式按钮按不了");
    return false;
  }
  return waitForRaceCar(error);
}

bool Player::waitForRaceCar(std::string& error) {
  if (!stepUntil([] { return playerHandler() != nullptr; }, 30)) {
    error = sayText("the race scene did not start", "比赛场景没有启动");
    return false;
  }
  return true;
}

// Only selects: startCareerMission has to follow to start the race. The mission's button is found
// by an object name built from its index.
bool Player::selectCareerMission(int mission, std::string& error) {
  pressIfShown(buttons::kSelectCar);
  pressIfShown(buttons::kShowroomBack);
  if (!press(buttons::kCareer)) {
    error = sayText("the menu's career button cannot be pressed", "菜单的生涯按钮按不了");
    return false;
  }
  const std::string name = buttons::careerMission(mission);
  GameObject* button = engine_.find(name);
  auto* found = button ? button->getComponent<TQ_CarrierLevel>() : nullptr;
  // The press below steps a frame, in which the level may be destroyed; a Handle can be tested
  // afterwards where a raw pointer would dangle.
  const Handle<TQ_CarrierLevel> level = found ? Handle<TQ_CarrierLevel>(*found) : Handle<TQ_CarrierLevel>();
  if (!level) {
    error = sayText("the career has no mission ", "生涯没有任务 ") + std::to_string(mission);
    return false;
  }
  press(name);
  // The lock shows in isActive after the press has had its frame, not in the return value of
  // press.
  if (!level || !level->isActive) {
    error = sayText("mission ", "任务 ") + std::to_string(mission) + sayText(" is locked; win mission ", " 还没解锁; 先赢任务 ") +
            std::to_string(Prefs::getInt(keys::kCarrierLevel)) + sayText(" first", "");
    return false;
  }
  return true;
}

bool Player::startCareerMission(std::string& error) {
  // When the press fails the wait is skipped, instead of stepping frames for up to 30 seconds.
  if (!press(buttons::kCareerStart) || !stepUntil([] { return playerHandler() != nullptr; }, 30)) {
    error = sayText("the mission's race did not start", "任务的比赛没有启动");
    return false;
  }
  return true;
}

// Adds a driver to the car, steps until the race is over, then waits for the reveal and reads the
// results. Every early return leaves finished false and gives the reason in failure.
RaceOutcome Player::driveRace(const RaceRun& run, const std::function<void(const RaceProgress&)>& onProgress) {
  RaceOutcome outcome;
  KB_PlayerHandler* handler = playerHandler();
  if (!handler) {
    outcome.failure = sayText("no player car in the race", "比赛里没有玩家的车");
    return outcome;
  }
  GameObject& car = handler->gameObject();
  // Tested after each frame, because a frame may destroy the car. While it holds, the reference to
  // the object it sits on is good too.
  Handle<KB_PlayerHandler> watched = *handler;
  Handle<Autopilot> autopilot;
  Handle<HumanDriver> human;
  std::optional<InputReplay> replay;
  if (run.humanInput) {
    human = car.addComponent<HumanDriver>();
    replay.emplace(*run.humanInput);
  } else {
    Autopilot& pilot = car.addComponent<Autopilot>();
    pilot.skill = run.skill;
    // With a stored limit of 100 the autopilot would hold at least 100 + 25 = 125 km/h.
    if (run.mode == RaceMode::Bomb) pilot.minimumSpeed = storedFiniteFloat(keys::kEscapeSpeedLimit) + kEscapeMargin;
    if (run.mission) {
      pilot.seekNearMisses = run.mission->seekNearMisses;
      // Replaces the bomb minimum set above, even with 0, so a mission has to bring its own margin
      // over an escape limit.
      pilot.minimumSpeed = run.mission->minimumSpeed;
      if (const auto* controller = car.getComponent<DV_CarController>(); controller && run.mission->flatOut) {
        pilot.maximumSpeed = controller->currentMaxSpeed();
      }
    }
    autopilot = pilot;
  }

  // Race time counts from here, which keeps loading out of both the time limit and the input
  // script's clock.
  const double start = engine_.time();
  bool givenUp = false;
  double nextReport = 0;
  // Ends on a lost car, the race's own end or the time limit; only the race's own end leads on to
  // the results.
  while (watched && !watched->gameOver && engine_.time() - start < run.maxSeconds) {
    // Fed before the frame, so that the input is in place for the step it belongs to.
    if (replay) replay->feed(engine_, engine_.time() - start);
    frame();
    if (!watched) break;
    // The handler counts kilometres and the run metres: 2.0 km * 1000 reaches a distance of 2000.
    // Missions are not cut short.
    const bool runDone = !run.mission && watched->distance * 1000 >= static_cast<float>(run.distance);
    if (runDone && !givenUp && run.mode != RaceMode::TimeAttack) {
      givenUp = true;
      if (run.mode == RaceMode::Bomb) {
        if (autopilot) autopilot->maximumSpeed = kGiveUpSpeed;
        // The minimum has to go as well: left at, say, 125 it would contradict the new top speed
        // of 60.
        if (autopilot) autopilot->minimumSpeed = 0;
      } else {
        // The old driver is removed as the finisher takes over, so that two components do not go
        // on driving one car.
        if (autopilot) engine_.destroy(*autopilot);
        if (human) engine_.destroy(*human);
        car.addComponent<RaceFinisher>();
      }
    }
    // Starting from 0, the first frame reports at once; later reports are at least half a game
    // second apart.
    if (onProgress && engine_.time() >= nextReport) {
      nextReport = engine_.time() + 0.5;
      onProgress(RaceProgress{watched->distance, watched->score, watched->speed, watched->combo});
    }
  }
  outcome.simulatedSeconds = engine_.time() - start;
  if (!watched || !watched->gameOver) {
    outcome.failure = watched ? sayText("the race did not end within ", "比赛没有在这个时间内结束: ") +
                                    std::to_string(static_cast<int>(run.maxSeconds)) + " s"
                              : sayText("the player car disappeared", "玩家的车不见了");
    return outcome;
  }
  if (!stepUntil([this] { return revealFinished(engine_); }, kRevealLimitSeconds)) {
    outcome.failure = sayText("the results screen was not revealed", "结果画面没有出现");
    return outcome;
  }
  // Kept aside because revealedOutcome returns a fresh outcome with 0 seconds. The value was taken
  // before the reveal, whose frames are not race time.
  const double simulated = outcome.simulatedSeconds;
  outcome = revealedOutcome(engine_, *watched);
  outcome.simulatedSeconds = simulated;
  return outcome;
}

// Sets finished without checking anything, so the caller must have waited for the reveal.
RaceOutcome revealedOutcome(const Engine& engine, const KB_PlayerHandler& car) {
  RaceOutcome outcome;
  outcome.finished = true;
  outcome.screen = screenOf(engine);
  outcome.km = car.distance;
  outcome.points = car.score;
  outcome.nearMisses = car.nearMisses;
  outcome.money = car.money;
  outcome.tokens = car.tokenForGame;
  return outcome;
}

bool Player::backToMenu() {
  press(buttons::kMainMenu);
  // This wait also covers a failed press: if the menu does not come up, it returns false after its
  // limit.
  return stepUntil([this] { return engine_.sceneName() == kMenuSceneName && KB_MainMenuHandler::Instance(); }, 10);
}

}  // namespace nm::app
