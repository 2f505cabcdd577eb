// nearmiss race: one race driven through the menu by the autopilot, printed as the results screen shows it.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_failure.h"
#include "ad_play.h"
#include "ads/placements.h"
#include "bounded_file.h"
#include "build_info.h"
#include "car_figures.h"
#include "cli_values.h"
#include "cli_words.h"
#include "commands.h"
#include "foundation/prefs_keys.h"
#include "game_session.h"
#include "platform/settings/prefs.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/engine.h"
#include "platform/resources/content_hash.h"
#include "platform/vehicle/dv_car_controller.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "replay/input_recorder.h"
#include "replay/replay_codec.h"
#include "replay/settings_snapshot.h"
#include "scenes/button_names.h"
#include "scenes/scene_reader.h"

namespace nm::app {

namespace {

// Holds the values as typed; run checks the names. The defaults 0 for distance and -1 for car lie
// outside what the option checks accept, so they can only mean that the option was not given.
struct RaceOptions {
  std::string mode;
  int distance = 0;  // 0: the default for the mode
  int car = -1;      // -1: the car the showroom opens with
  std::string skill = "expert";
  std::string driver = "autopilot";
  std::string input;  // the human driver's input script
  bool realtime = false;
  bool json = false;
  bool doubled = false;  // press the results screen's double
  std::string record;    // a replay file to write; empty: none
};

constexpr int kDefaultRunMetres = 2000;
// Has to be a distance for which the menu has a button, or a time attack without --distance could
// not start.
constexpr int kDefaultTimeAttackMetres = 1000;

// What the double brought, when it was asked for.
struct Double {
  // Tells a double nobody wanted from one that failed; both can leave the answer at something
  // other than Granted.
  bool asked = false;
  RewardAnswer answer = RewardAnswer::NotRequested;
};

// The balances in `before` are from ahead of the race and those in `after` follow it and any
// double, so the last line shows the whole gain.
void printText(const Showroom& before, const Showroom& after, const RaceOutcome& outcome, const std::string& mode,
               const Double& doubled) {
  std::cout << say("Race: ", "比赛: ") << mode << say(" in ", " 车辆 ") << before.carName << say(" (car ", " (车 ")
            << before.carIndex << "), " << outcome.simulatedSeconds << say(" s of race time\n", " 秒比赛时间\n");
  std::cout << outcome.screen.caption << "\n";
  for (const auto& [label, text] : outcome.screen.totals) std::cout << "  " << sayLabel(label) << ": " << text << "\n";
  // The caption names itself ("XP 794/1000", "经验 794/1000").
  std::cout << "  " << outcome.screen.expCaption << say("  level ", "  等级 ")
            << outcome.screen.expLevel << "\n";
  // The double pays the race's amount once more: a race worth 300 coins prints +300. A double that
  // was not granted is left out here and reported by run after the output.
  if (doubled.asked && doubled.answer == RewardAnswer::Granted) {
    std::cout << say("Doubled: coins +", "双倍: 金币 +") << outcome.money << say(", tokens +", ", 代币 +")
              << outcome.tokens << "\n";
  }
  std::cout << say("Balances: coins ", "余额: 金币 ") << before.coins << " -> " << after.coins << say(", tokens ", ", 代币 ")
            << before.tokens << " -> " << after.tokens << "\n";
}

void printJson(const Showroom& before, const Showroom& after, const RaceOutcome& outcome, std::string_view mode,
               const Double& doubled, nlohmann::json placements) {
  nlohmann::json totals = nlohmann::json::object();
  // The labels become object keys, and this JSON type sorts its keys, so the order of the rows on
  // screen is not kept.
  for (const auto& [label, text] : outcome.screen.totals) totals[label] = text;
  nlohmann::json out = {
      {"mode", mode},
      {"car", {{"index", before.carIndex}, {"name", before.carName}}},
      {"figures", raceCarFiguresJson(Engine::current())},
      {"finished", outcome.finished},
      {"raceSeconds", outcome.simulatedSeconds},
      {"km", outcome.km},
      {"points", outcome.points},
      {"nearMisses", outcome.nearMisses},
      {"money", outcome.money},
      {"tokens", outcome.tokens},
      {"screen", {{"caption", outcome.screen.caption}, {"totals", totals},
                  {"experience", outcome.screen.expCaption}, {"level", outcome.screen.expLevel}}},
      {"before", {{"coins", before.coins}, {"tokens", before.tokens}}},
      {"after", {{"coins", after.coins}, {"tokens", after.tokens}}},
      {"placements", std::move(placements)},
  };
  // Left out unless the double was asked for, so false means that it was asked for and not
  // granted.
  if (doubled.asked) out["doubled"] = doubled.answer == RewardAnswer::Granted;
  std::cout << out.dump(2) << "\n";
}

// A race being recorded: the recorder between the car and its driver, and the replay's start.
struct Recording {
  // The recorder is a component in the scene and can disappear with the car, so it is tested
  // before its drive is read.
  Handle<replay::InputRecorder> recorder;
  // Complete only after the race: run adds the drive and the result before writing it.
  replay::Replay replay;
};

// Once the race scene has loaded; `stored` is the store as it was before the menu opened.
Recording startRecording(std::uint32_t seed, const Engine& engine, int carIndex, const std::vector<SettingsEntry>& stored,
                         const std::string& carObject) {
  // Has to happen before driveRace, which adds the driver and steps the first frame of the driven
  // race.
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  GameObject* car = race ? race->player.get() : nullptr;
  DV_CarController* controller = car ? car->getComponent<DV_CarController>() : nullptr;
  if (!controller) failCommand("race", sayText("the race has no player car to record", "比赛里没有可录制的玩家车"));
  // The replay's settings come from two moments. The mode's set-up is read from the store now,
  // after the menu presses that chose the race, while the car's and player's settings come from
  // the earlier copy.
  return Recording{.recorder = Handle<replay::InputRecorder>(replay::recordDriver(*controller, seed)),
                   .replay = replay::Replay{.buildId = std::string(buildId()),
                                            .contentHash = contentHash(contentDir()),
                                            .seed = seed,
                                            .scene = engine.sceneBuildIndex(),
                                            .modeSetup = replay::modeSetupOf(Prefs::store()),
                                            .carIndex = carIndex,
                                            .car = replay::carSettingsOf(stored, carObject),
                                            .player = replay::playerSettingsOf(stored, carObject)}};
}

// Written beside the target and renamed over it, so that a failed write never leaves half a replay.
void writeReplay(const std::string& path, const replay::Replay& replay) {
  // Encoded before any file is opened, so an error in encoding leaves nothing on disk.
  const std::vector<std::uint8_t> bytes = replay::encodeReplay(replay);
  const std::filesystem::path target(path);
  std::filesystem::path partial = target;
  // Appends to the name, so race.bin becomes race.bin.partial in the same folder. A rename
  // generally needs both names on one file system.
  partial += ".partial";
  {
    // The stream lives in its own block so that the file is closed before it is renamed.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test is enough: a stream that failed to open or to write stays failed, and the flush
    // brings out errors of data still in the buffer.
    if (!out.flush()) failCommand("race", sayText("cannot write the replay ", "写不了回放 ") + partial.string());
  }
  std::error_code renamed;
  std::filesystem::rename(partial, target, renamed);
  if (renamed) {
    // The error code is used again only because remove wants one; a leftover partial file does not
    // change the message about the failed rename.
    std::filesystem::remove(partial, renamed);
    failCommand("race", sayText("cannot write the replay ", "写不了回放 ") + path);
  }
}

// Null stands for the autopilot, and driveRace picks its driver by that. Contradictory options
// fail with status 2, a script that cannot be loaded with status 1.
std::shared_ptr<const InputScript> humanInputOf(const RaceOptions& options) {
  if (options.driver == "autopilot") {
    if (!options.input.empty()) failCommand("race", sayText("--input is for --driver human", "--input 只用于 --driver human"), 2);
    return nullptr;
  }
  if (options.driver != "human") failCommand("race", sayText("unknown driver \"", "未知的驾驶者 \"") + options.driver + sayText("\"; use autopilot or human", "\"; 用 autopilot 或 human"), 2);
  if (options.input.empty()) failCommand("race", sayText("--driver human needs --input FILE", "--driver human 需要 --input FILE"), 2);
  std::string error;
  auto script = loadInputScript(options.input, error);
  if (!script) failCommand("race", error, 1);
  return std::make_shared<const InputScript>(std::move(*script));
}

// Names and driver options are checked before the session starts, so a mistyped one ends the
// command early. After that the order is fixed: settings copy, menu, car, race, replay, double,
// output.
void run(const AppOptions& app, const RaceOptions& options) {
  const auto mode = raceModeFromName(options.mode);
  if (!mode) failCommand("race", sayText("unknown mode \"", "未知的模式 \"") + options.mode +
                          sayText("\"; use one-way, two-way, time-attack or bomb", "\"; 用 one-way, two-way, time-attack 或 bomb"),
                      2);
  const auto skill = autopilotSkillFromName(options.skill);
  if (!skill) failCommand("race", unknownSkill(options.skill), 2);
  // The mission stays unset, so driveRace ends the race once the distance is reached instead of
  // waiting for a mission's own end.
  RaceRun race{.mode = *mode,
               .distance = options.distance > 0 ? options.distance
                                                : (*mode == RaceMode::TimeAttack ? kDefaultTimeAttackMetres
                                                                                 : kDefaultRunMetres),
               .skill = *skill,
               .humanInput = humanInputOf(options)};

  const bool recording = !options.record.empty();
  if (recording && options.realtime) {
    failCommand("race", sayText("--record keeps a race at the game's own pace; leave out --realtime",
                 "--record 只录按游戏节奏的比赛; 请去掉 --realtime"),
         2);
  }
  // A replay names its seed, so a recorded race always has one.
  AppOptions sessionOptions = app;
  if (recording && !sessionOptions.seed) {
    // Takes the low 32 bits of the clock's count. It is set before the session is built, so that
    // the session runs on the same seed the replay will name.
    sessionOptions.seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  GameSession session(sessionOptions);
  // Copied before the menu opens, because the menu and the presses that follow may change the
  // store.
  const std::vector<SettingsEntry> stored = recording ? Prefs::store().entries() : std::vector<SettingsEntry>{};
  Player player(session.engine(), options.realtime);
  if (!player.openMenu()) failCommand("race", sayText("the menu scene did not start", "菜单场景没有启动"));
  std::string error;
  // A recorded race always browses, as its replay will: both reach the race along the same presses.
  if (options.car >= 0 || recording) {
    // Without --car the target is the car already on show, so a recording still goes through
    // browseTo but keeps the showroom's choice.
    if (!player.browseTo(options.car >= 0 ? options.car : player.showroom().carIndex, error)) failCommand("race", error);
  }
  // Read after browsing and before the race, so it names the car to be raced and holds the
  // balances from before any winnings.
  const Showroom before = player.showroom();
  const std::string carObject = recording ? readShowroom(session.engine()).value_or(ShowroomView{}).carObject : "";
  if (!before.owned) {
    failCommand("race", sayText("car ", "车 ") + std::to_string(before.carIndex) + " (" + before.carName +
         sayText(") is not owned; buy it in the showroom first (nearmiss autoplay buys one)",
                 ") 未拥有; 请先在展厅购买 (nearmiss autoplay 会买一辆)"));
  }
  const AdBridge& bridge = AdBridgeSystem::of(session.engine());
  // The bridge already holds events from the time before the race. Remembering their number lets
  // the JSON begin with the first one after this point.
  const std::size_t placementsFrom = bridge.events().size();
  // For a time attack a failed start counts as a wrong argument, status 2, as the menu may have no
  // button for the distance asked for.
  if (!player.startRace(race, error)) failCommand("race", error, race.mode == RaceMode::TimeAttack ? 2 : 1);
  // Never race another car under this one's name.
  if (Prefs::getInt(keys::kSelectedPlayerCarIndex) != before.carIndex) {
    failCommand("race", sayText("the showroom did not select car ", "展厅没有选中车 ") + std::to_string(before.carIndex) + " (" +
         before.carName + ")");
  }

  std::optional<Recording> recorded;
  // The seed can be dereferenced because every recorded run was given one above.
  if (recording) recorded = startRecording(*sessionOptions.seed, session.engine(), before.carIndex, stored, carObject);

  // The progress line overwrites itself with carriage returns, which works on a terminal but would
  // end up as clutter in a pipe or in front of the JSON.
  const bool progress = !options.json && isatty(STDOUT_FILENO);
  const RaceOutcome outcome = player.driveRace(race, [progress](const RaceProgress& p) {
    if (!progress) return;
    std::printf("\r%6.2f km  %8.0f points  %4.0f km/h  combo %-3d", p.km, p.points, p.speed, p.combo);
    std::fflush(stdout);
  });
  // The progress line is 48 characters wide when its numbers fit their fields, so 60 blanks wipe
  // it before the results are printed.
  if (progress) std::printf("\r%60s\r", "");
  // A race without revealed results ends here, so no replay is written for it.
  if (!outcome.finished) failCommand("race", outcome.failure);
  if (recorded) {
    if (!recorded->recorder) failCommand("race", sayText("the recorded car disappeared", "录制的车不见了"));
    recorded->replay.drive = recorded->recorder->drive();
    recorded->replay.result = replayResultOf(outcome);
    // Written before the double is pressed, so the replay holds the race alone and is kept even if
    // the double fails.
    writeReplay(options.record, recorded->replay);
  }
  Double doubled{.asked = options.doubled};
  if (doubled.asked) doubled.answer = pressRewarded(player, bridge, buttons::kDouble, placements::kWatchVideoX2);
  // Only the balances are filled, since the results screen is up and no showroom can be read. They
  // are taken after the double so that they include it.
  Showroom after;
  after.coins = Prefs::getInt(keys::kCurrency);
  after.tokens = Prefs::getInt(keys::kToken);
  if (options.json) {
    printJson(before, after, outcome, raceModeName(race.mode), doubled, placementsJson(bridge, placementsFrom));
  } else {
    printText(before, after, outcome, raceModeWord(race.mode), doubled);
  }
  // Fails only after the results have been printed: the race was run and its winnings count, but
  // the status still tells a script that the double did not come.
  if (doubled.asked && doubled.answer != RewardAnswer::Granted) {
    failCommand("race", sayText("the race was not doubled: ", "比赛没有翻倍: ") + describeFailure(doubled.answer, placements::kWatchVideoX2));
  }
}

}  // namespace

void addRaceCommand(CLI::App& app, const AppOptions& options) {
  auto raceOptions = std::make_shared<RaceOptions>();
  CLI::App* race = app.add_subcommand("race", "Drive one race through the menu with the autopilot");
  race->fallthrough();  // --seed and --data-dir may follow the subcommand
  // Mode, skill and driver are plain strings here. They are checked in run, after the language has
  // been chosen, so that the messages about them are in that language.
  race->add_option("--mode", raceOptions->mode, "one-way, two-way, time-attack or bomb")->required();
  race->add_option("--distance", raceOptions->distance,
                   "Metres: the time-attack distance, else how far to drive before ending the race")
      ->check(cli::intFrom(1));
  race->add_option("--car", raceOptions->car, "Showroom index of the car (the showroom must race it: owned or free)")
      ->check(cli::intFrom(0));
  race->add_option("--skill", raceOptions->skill, "The autopilot's skill: cautious, average or expert");
  race->add_option("--driver", raceOptions->driver, "autopilot, or human: a recorded input script drives the car");
  race->add_option("--input", raceOptions->input, "The human driver's input script: lines of <seconds> <control> <value>, at most " + byteSizeText(kMaxReadFileBytes));
  race->add_flag("--realtime", raceOptions->realtime, "Run at real pace instead of as fast as possible");
  race->add_flag("--json", raceOptions->json, "Print one JSON object and no progress");
  race->add_flag("--double", raceOptions->doubled, "Press the results screen's x2 to double the race's coins and tokens");
  race->add_option("--record", raceOptions->record, "Write the race to this replay file (nearmiss replay drives it again)");
  // Runs after this function has returned, so it shares ownership of raceOptions; the reference to
  // the app's options has to stay good until then.
  race->callback([&options, raceOptions] {
    chooseWords(options);
    run(options, *raceOptions);
  });
}

}  // namespace nm::app
