#pragma once
// Plays the game as a player would, for the command line: it only presses buttons of the loaded scenes and
// lets frames pass, and reads what the screen shows. Headless it steps as fast as it can; in real time it
// paces frames to the clock.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input_script.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/engine.h"

namespace nm {
class KB_PlayerHandler;
}

namespace nm::app {

enum class RaceMode { OneWay, TwoWay, TimeAttack, Bomb };

struct Showroom {
  int carIndex = 0;
  std::string carName;   // in the chosen language: the configured name or its display name
  std::string price;     // the price label
  bool owned = false;
  int coins = 0;
  int tokens = 0;
};

// The results screen as a player reads it once the reveal has finished.
struct ResultsScreen {
  std::string caption;
  std::vector<std::pair<std::string, std::string>> totals;  // label name, text shown
  std::string expCaption;
  std::string expLevel;
};

// How the autopilot drives a career mission: to the race's own end, never given up.
struct MissionDriving {
  bool seekNearMisses = false;  // a combo mission
  float minimumSpeed = 0;       // km/h; above an escape mission's limit
  bool flatOut = false;         // cruise at the car's top speed (a time attack)
};

struct RaceRun {
  RaceMode mode = RaceMode::OneWay;
  int distance = 2000;  // metres: the time-attack distance, else how far to drive before ending the race
  AutopilotSkill skill = AutopilotSkill::Expert;
  std::optional<MissionDriving> mission{};  // set: a career mission, driven until the race ends
  // A person's recorded input drives the car instead of the autopilot (input_script.h).
  std::shared_ptr<const InputScript> humanInput{};
  // Game seconds after which a race still running is reported, not waited for forever; the default is
  // longer than any race of the command line can last.
  double maxSeconds = 30 * 60;
};

struct RaceProgress {
  float km = 0;
  float points = 0;
  float speed = 0;
  int combo = 0;
};

struct RaceOutcome {
  bool finished = false;      // the race ended and its results were revealed
  std::string failure;        // why not, when not
  ResultsScreen screen;
  double simulatedSeconds = 0;
  float km = 0;
  float points = 0;
  int nearMisses = 0;
  int money = 0;              // the race's coins as the race computed them
  int tokens = 0;
};

// The race's figures and its results screen, read once the results have been revealed.
RaceOutcome revealedOutcome(const Engine& engine, const KB_PlayerHandler& car);

class Player {
public:
  // In real time, `pace` frames are due in the time one frame would take: the game runs that many times
  // faster than the clock (tests of two phones racing).
  Player(Engine& engine, bool realtime, double pace = 1) : engine_(engine), realtime_(realtime), pace_(pace) {}

  // Loads the menu scene and waits until it has started.
  bool openMenu();
  Showroom showroom() const;
  // Browses to a car in the showroom panel; false with a message when the index is not in the catalogue.
  bool browseTo(int carIndex, std::string& error);
  // Buys the car on show (coins or the rewarded placement); true when it is owned afterwards.
  bool buyCarOnShow();
  // Presses the mode's buttons in the menu and waits until the race scene has loaded.
  bool startRace(const RaceRun& run, std::string& error);
  // Opens the career panel and selects the mission (index 0..24) by its button. False with a message when
  // the mission is locked: its press changed nothing.
  bool selectCareerMission(int mission, std::string& error);
  // Presses the career's start button and waits until the race scene has loaded.
  bool startCareerMission(std::string& error);
  // Drives the loaded race with the autopilot until the results have been revealed.
  RaceOutcome driveRace(const RaceRun& run, const std::function<void(const RaceProgress&)>& onProgress);
  // Waits until the loading race scene has its player car.
  bool waitForRaceCar(std::string& error);
  // Presses the results screen's main-menu button and waits for the menu.
  bool backToMenu();

  bool press(std::string_view button);
  // Presses only a button that is on screen; quiet otherwise.
  bool pressIfShown(std::string_view button);
  void frame();

private:
  bool stepUntil(const std::function<bool()>& done, double maxSeconds);

  Engine& engine_;
  bool realtime_;
  double pace_;
  std::chrono::steady_clock::time_point nextFrame_{};  // when the next real-time frame is due
};

std::optional<RaceMode> raceModeFromName(std::string_view name);
// "cautious", "average" or "expert".
std::optional<AutopilotSkill> autopilotSkillFromName(std::string_view name);
// What to tell a player who named a skill that autopilotSkillFromName does not know.
std::string unknownSkill(std::string_view name);
std::string_view raceModeName(RaceMode mode);
// The mode as the menu's mode buttons word it, in the chosen language.
std::string raceModeWord(RaceMode mode);

}  // namespace nm::app
