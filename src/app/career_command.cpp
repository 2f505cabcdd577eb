// nearmiss career: the career screen's 25 missions, and one mission played through its buttons by the
// autopilot.

#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "command_failure.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "platform/settings/prefs.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"
#include "scenes/button_names.h"

namespace nm::app {

namespace {

// Shared by the listing and by play; mission and skill matter only to play.
struct CareerOptions {
  bool json = false;
  std::optional<int> mission;  // index 0..24, as the buttons are named; empty: the current one
  // Average wins the early missions most often: the expert's pace costs it crashes on a short clock.
  std::string skill = "average";
};

// Above an escape mission's limit, so that the chase meter stays full.
constexpr float kEscapeMargin = 20;

// Follows from comparing a mission's index with the stored carrier level, which is both the number
// of missions done and the index of the next one.
enum class State { Completed, Current, Locked };

struct MissionView {
  int index = 0;
  int number = 0;  // as the screen shows it: index + 1
  std::string title;
  std::vector<std::string> description;
  State state = State::Locked;
  int bonus = 0;
};

// The word for the terminal, in the chosen language. JSON uses stateKey instead, whose words stay
// the same in either language.
std::string_view stateWord(State state) {
  switch (state) {
    case State::Completed: return say("completed", "已完成");
    case State::Current: return say("current", "当前");
    case State::Locked: return say("locked", "未解锁");
  }
  return "?";
}

std::string_view stateKey(State state) {
  switch (state) {
    case State::Completed: return "completed";
    case State::Current: return "current";
    case State::Locked: return "locked";
  }
  return "?";
}

// The missions in order, as the career screen shows each when selected.
std::vector<MissionView> readMissions(Engine& engine) {
  std::vector<MissionView> missions;
  const int level = Prefs::getInt(keys::kCarrierLevel, 0);
  // The buttons are numbered without gaps from 0, so the first one not found, or found without its
  // mission component, ends the list. The career screen must already be open, or the list comes
  // back empty.
  for (int i = 0;; ++i) {
    const GameObject* button = engine.find(buttons::careerMission(i));
    const auto* mission = button ? button->getComponent<TQ_CarrierLevel>() : nullptr;
    if (!mission) break;
    MissionView view;
    view.index = i;
    view.number = i + 1;
    view.title = TQ_CarrierLevel::GetName(mission->missionTitle);
    // With a level of 3, missions 0 to 2 are completed, 3 is current and the rest are locked. A
    // level equal to the number of missions leaves none current.
    view.state = i < level ? State::Completed : (i == level ? State::Current : State::Locked);
    for (int line = 0; line < 3; ++line) view.description.push_back(TQ_CarrierLevel::InfoLine(mission->info[static_cast<std::size_t>(line)]));
    // The first three lines are the same in every state; the fourth comes from entry 4 for a
    // completed mission and from entry 3 otherwise.
    view.description.push_back(TQ_CarrierLevel::InfoLine(mission->info[view.state == State::Completed ? 4 : 3]));
    // A completed mission shows an eighth of its coins, by integer division: 1000 becomes 125, and
    // 1001 does too.
    view.bonus = view.state == State::Completed ? mission->coin / 8 : mission->coin;
    missions.push_back(std::move(view));
  }
  return missions;
}

// Goes through the menu and its career button, as a player would, and ends the command with a
// reason if either step fails.
void openCareer(Player& player) {
  if (!player.openMenu()) failCommand("career", sayText("the menu scene did not start", "菜单场景没有启动"));
  if (!player.press(buttons::kCareer)) failCommand("career", sayText("the menu's career button cannot be pressed", "菜单的生涯按钮按不了"));
}

// Reads the missions from the opened career screen, then prints them either as one JSON object
// with the stored level or as text, where the bracketed index is the value that play takes.
void list(const AppOptions& app, const CareerOptions& options) {
  GameSession session(app);
  Player player(session.engine(), false);
  openCareer(player);
  const std::vector<MissionView> missions = readMissions(session.engine());
  if (options.json) {
    nlohmann::json out = {{"CarrierLevel", Prefs::getInt(keys::kCarrierLevel, 0)}, {"missions", nlohmann::json::array()}};
    for (const MissionView& m : missions) {
      out["missions"].push_back({{"index", m.index}, {"number", m.number}, {"title", m.title}, {"description", m.description},
                                 {"state", stateKey(m.state)}, {"bonus", m.bonus}});
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  for (const MissionView& m : missions) {
    std::cout << "[" << m.index << "] " << m.number << ". " << m.title << " [" << stateWord(m.state) << "] " << say("bonus", "奖励") << " "
              << m.bonus << "\n";
    for (const std::string& line : m.description) std::cout << "     " << line << "\n";
  }
}

// What the command needs of the start button's set-up.
struct SetUp {
  // Copied as values from the start button, so nothing here points into the menu scene once the
  // race has replaced it.
  std::string mode;
  float escapeMinSpeed = 0;
  int coin = 0;
};

// COMBO is driven for near misses. ESCAPE keeps a minimum speed: a limit of 80 gives 100 with the
// margin. Every other mode is driven flat out.
MissionDriving drivingFor(const SetUp& setUp) {
  if (setUp.mode == "COMBO") return {.seekNearMisses = true};
  if (setUp.mode == "ESCAPE") return {.minimumSpeed = setUp.escapeMinSpeed + kEscapeMargin};
  return {.flatOut = true};
}

// Plays one mission from the menu to the result: it selects the mission by its button, copies the
// start button's set-up, starts the race, drives it and prints the outcome. Level and coins are
// read from the settings before the mission is selected and again after the race, so the report
// shows what the whole run changed.
void play(const AppOptions& app, const CareerOptions& options) {
  GameSession session(app);
  Engine& engine = session.engine();
  Player player(engine, false);
  if (!player.openMenu()) failCommand("career", sayText("the menu scene did not start", "菜单场景没有启动"));
  const int levelBefore = Prefs::getInt(keys::kCarrierLevel, 0);
  // A finished career shows its first mission.
  const int mission = options.mission ? *options.mission
                                      : (levelBefore >= TQ_CarrierLevel::kMissionCount ? 0 : levelBefore);
  // The option's own check does not bound the index, so the range is enforced here, before any
  // button is pressed. A negative index is refused with the same message.
  if (mission < 0 || mission >= TQ_CarrierLevel::kMissionCount) {
    failCommand("career", sayText("there is no mission ", "没有任务 ") + std::to_string(mission) + sayText(" (missions 0 to ", " (任务 0 到 ") +
         std::to_string(TQ_CarrierLevel::kMissionCount - 1) + ")");
  }
  const auto skill = autopilotSkillFromName(options.skill);
  // The code below dereferences skill, and later start, without another test, so it relies on
  // failCommand not returning.
  if (!skill) failCommand("career", unknownSkill(options.skill));
  std::string error;
  const int coinsBefore = Prefs::getInt(keys::kCurrency);
  if (!player.selectCareerMission(mission, error)) failCommand("career", error);
  // The start button holds the selected mission's set-up until the race replaces the menu.
  const GameObject* startButton = engine.find(buttons::kCareerStart);
  const auto* start = startButton ? startButton->getComponent<TQ_CarrierStart>() : nullptr;
  if (!start) failCommand("career", sayText("the career screen has no start button", "生涯画面没有开始按钮"));
  const SetUp setUp{start->mode, start->escapeMinSpeed, start->coin};
  if (!player.startCareerMission(error)) failCommand("career", error);

  // Only ESCAPE runs as Bomb; COMBO and the others run as TimeAttack and differ in how the
  // autopilot drives.
  RaceRun run{.mode = setUp.mode == "ESCAPE" ? RaceMode::Bomb : RaceMode::TimeAttack, .skill = *skill,
              .mission = drivingFor(setUp)};
  const RaceOutcome outcome = player.driveRace(run, {});
  if (!outcome.finished) failCommand("career", outcome.failure);
  // Winning is read from the result screen: its caption must equal the game's own winning caption.
  // A race that finished with another caption counts as lost and reports a bonus of 0, not as a
  // failed command.
  const bool won = outcome.screen.caption == KB_GamePlayHandler::wonCaption();
  // This is the bonus named by the set-up, not the difference in coins, which is printed
  // separately from the stored values.
  const int paid = won ? setUp.coin : 0;
  const int levelAfter = Prefs::getInt(keys::kCarrierLevel, 0);
  const int coinsAfter = Prefs::getInt(keys::kCurrency);
  if (options.json) {
    std::cout << nlohmann::json{{"mission", mission},
                                {"type", setUp.mode},
                                {"caption", outcome.screen.caption},
                                {"won", won},
                                {"bonus", paid},
                                {"raceSeconds", outcome.simulatedSeconds},
                                {"km", outcome.km},
                                {"nearMisses", outcome.nearMisses},
                                {"money", outcome.money},
                                {"coins", {{"before", coinsBefore}, {"after", coinsAfter}}},
                                {"CarrierLevel", {{"before", levelBefore}, {"after", levelAfter}}}}
                     .dump(2)
              << "\n";
    return;
  }
  // Shows both numberings: mission index 0 prints as "1 [0]".
  std::cout << say("Mission ", "任务 ") << mission + 1 << " [" << mission << "]: " << TQ_CarrierLevel::GetName(setUp.mode) << "\n"
            << outcome.screen.caption << "\n"
            << say("Bonus paid: ", "奖励金币: ") << paid << "\n"
            << say("Coins: ", "金币: ") << coinsBefore << " -> " << coinsAfter << "\n"
            << say("Missions done: ", "已完成任务: ") << levelBefore << " -> " << levelAfter << "\n";
}

}  // namespace

void addCareerCommand(CLI::App& app, const AppOptions& options) {
  // The callback runs during parsing, after this function has returned, so it shares ownership of
  // these options. The app options are held by reference and must live until then.
  auto careerOptions = std::make_shared<CareerOptions>();
  CLI::App* career = app.add_subcommand("career", "Print the career's missions, or play one with the autopilot");
  career->fallthrough();
  career->add_flag("--json", careerOptions->json, "Print one JSON object");
  CLI::App* playCommand = career->add_subcommand("play", "Select a mission by its button, start it and drive it");
  playCommand->fallthrough();
  // Without N the optional stays empty, which lets play tell the current mission from an explicit
  // 0.
  playCommand
      ->add_option("N", careerOptions->mission,
                   "Mission index, 0 to 24 as the list shows it in brackets (default: the current mission)")
      ->check(cli::integerOf<int>());
  // Bound to the same field as the flag on career, so --json works before or after the word play.
  playCommand->add_flag("--json", careerOptions->json, "Print one JSON object");
  playCommand->add_option("--skill", careerOptions->skill, "The autopilot's skill: cautious, average or expert")
      ->capture_default_str();
  // One callback serves both forms: the words are chosen first, because listing and playing both
  // print and report failures in them, and then the presence of play decides.
  career->callback([&options, careerOptions, playCommand] {
    chooseWords(options);
    if (playCommand->parsed()) {
      play(options, *careerOptions);
    } else {
      list(options, *careerOptions);
    }
  });
}

}  // namespace nm::app
