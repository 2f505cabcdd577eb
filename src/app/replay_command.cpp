// nearmiss replay: drives a recorded race again headless, through the same menu, and checks that it
// ends as recorded.

#include <algorithm>
#include <climits>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "command_failure.h"
#include "replay_drive.h"

#include "ad_play.h"
#include "bounded_file.h"
#include "build_info.h"
#include "cli_words.h"
#include "commands.h"
#include "game_session.h"
#include "foundation/prefs_keys.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/escaped_text.h"
#include "platform/core/random.h"
#include "platform/resources/content_hash.h"
#include "platform/settings/prefs.h"
#include "platform/settings/settings_commit_system.h"
#include "platform/vehicle/dv_car_controller.h"
#include "menu/kb_main_menu_handler.h"
#include "online/online_race.h"
#include "race/kb_game_play_handler.h"
#include "scenes/button_names.h"
#include "replay/input_playback.h"
#include "replay/replay_codec.h"
#include "replay/settings_snapshot.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {

// After the recorded end: the countdown before the release, the reveal, and room for a run that departs.
constexpr double kExtraRaceSeconds = 60;
// The menu's asynchronous load of a race scene takes a few frames.
constexpr int kSceneLoadFrames = 50;

// Filled in by the command-line parser after addReplayCommand has returned, so the instance lives
// in a shared_ptr that the command's callback keeps.
struct ReplayOptions {
  std::string file;
  bool json = false;
};

// Messages quote the replay's own texts (its build id, its stored keys), which are outside bytes.
// Its lines quote the replay's own texts, which may hold control bytes.
[[noreturn]] void failReplay(const std::string& message) { failCommand("replay", escapedText(message, false)); }

// A verdict for a race that could not be tried at all. It carries a reason only, and run prints it
// without naming a step.
ReplayVerdict refused(std::string reason) {
  return ReplayVerdict{.kind = ReplayVerdict::Kind::Refused, .reason = std::move(reason)};
}

// Takes the first entry that matches both key and kind: a key stored as a float or a string counts
// as absent. The empty optional lets callers tell a missing setting from a stored 0.
std::optional<int> intSetting(const std::vector<SettingsEntry>& entries, std::string_view key) {
  for (const SettingsEntry& entry : entries) {
    if (entry.key == key && entry.kind() == SettingsKind::Int) return std::get<std::int32_t>(entry.value);
  }
  return std::nullopt;
}

// For messages only. A float prints with the stream's default six significant digits, so
// 0.12345671 reads 0.123457; comparisons work on the values, never on this text.
std::string valueText(const SettingsValue& value) {
  return std::visit([](const auto& v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }, value);
}

// The first key whose value differs, in words; empty when both lists agree.
std::string setupDifference(const std::vector<SettingsEntry>& seen, const std::vector<SettingsEntry>& recorded) {
  // The recorded list goes first and in its own order, so the report names the earliest recorded
  // key that is missing or changed. Values compare as variants: an int 1 and a float 1 differ
  // because their kinds do.
  for (const SettingsEntry& want : recorded) {
    const auto got = std::find_if(seen.begin(), seen.end(), [&](const SettingsEntry& e) { return e.key == want.key; });
    if (got == seen.end()) return want.key + " is not set (recorded " + valueText(want.value) + ")";
    if (got->value != want.value) return want.key + " " + valueText(got->value) + " (recorded " + valueText(want.value) + ")";
  }
  // The keys both lists hold are known to agree by now, so only a key the recording lacks can
  // still differ.
  for (const SettingsEntry& got : seen) {
    if (std::none_of(recorded.begin(), recorded.end(), [&](const SettingsEntry& e) { return e.key == got.key; })) {
      return got.key + " " + valueText(got.value) + " (not recorded)";
    }
  }
  return {};
}

// The first figure of the results that differs, in words; empty when they agree.
std::string resultDifference(const replay::Result& seen, const replay::Result& recorded) {
  std::ostringstream out;
  // Nine significant digits are enough to tell any two 32-bit floats apart, so figures that differ
  // only in their last bits don't print alike.
  out.precision(9);
  // Writes to the stream only when the figures differ. Each caller returns at the first true, so
  // the text holds one difference and no more. Equality is exact, with no tolerance: a replay has
  // to reproduce the figures, not come near them.
  auto differs = [&](std::string_view name, const auto& got, const auto& want) {
    if (got == want) return false;
    out << name << " " << got << " (recorded " << want << ")";
    return true;
  };
  if (differs("caption", seen.caption, recorded.caption)) return out.str();
  // Rows pair up by position and the loop runs to the longer list. With three recorded rows and
  // two seen, the third pass compares "-" with the recorded text and reports that row under its
  // recorded label.
  for (std::size_t i = 0; i < std::max(seen.totals.size(), recorded.totals.size()); ++i) {
    const std::string label = i < recorded.totals.size() ? recorded.totals[i].first : seen.totals[i].first;
    const std::string got = i < seen.totals.size() ? seen.totals[i].second : "-";
    const std::string want = i < recorded.totals.size() ? recorded.totals[i].second : "-";
    if (differs(label, got, want)) return out.str();
  }
  // The chain of || stops at the first figure that differs, so the order here decides which one
  // the player reads about.
  if (differs("experience", seen.expCaption, recorded.expCaption) || differs("level", seen.expLevel, recorded.expLevel) ||
      differs("km", seen.km, recorded.km) || differs("points", seen.points, recorded.points) ||
      differs("near misses", seen.nearMisses, recorded.nearMisses) || differs("coins", seen.money, recorded.money) ||
      differs("tokens", seen.tokens, recorded.tokens)) {
    return out.str();
  }
  return {};
}

// Null when there is no race handler, no player object or no controller on it; startReplayRace
// turns that into a refusal.
DV_CarController* raceCar() {
  KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
  GameObject* car = race ? race->player.get() : nullptr;
  return car ? car->getComponent<DV_CarController>() : nullptr;
}

// The room's joiner started one lane over: moved where the online race moves it, before the first physics
// step.
class JoinerLane final : public Component {
public:
  // Works once: it removes its own object after the move, and also when there was no car to move.
  void start() override {
    KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
    if (GameObject* car = race ? race->player.get() : nullptr) OnlineRace::moveToJoinerLane(*car);
    engine().destroy(gameObject());
  }
};

// The lobby's start of a room's race, without the room: the countdown's end seeds the generator with the
// room's seed and loads the room's scene from the menu.
bool startAsInRoom(Player& player, Engine& engine, const replay::Replay& r, std::string& error) {
  player.pressIfShown(buttons::kSelectCar);
  player.pressIfShown(buttons::kShowroomBack);
  KB_MainMenuHandler* menu = KB_MainMenuHandler::Instance();
  if (!menu) {
    error = "the menu has no main menu to start the room's race";
    return false;
  }
  // Seeded right before the mode is selected, so whatever the menu drew from the seed set by
  // loadReplayStart no longer counts. Any draw placed between these two lines would shift the
  // race's random sequence.
  Random::seed(r.seed);
  menu->SelectModeMulti(r.scene);
  // Running out of frames is no error here: the wait for the car below, or the scene check in
  // startAsRecorded, reports a scene that never came.
  for (int frame = 0; frame < kSceneLoadFrames && engine.sceneBuildIndex() != r.scene; ++frame) player.frame();
  // Added once the race scene is current but before the wait below runs more frames, so that the
  // lane change comes ahead of the driving. The room's maker keeps the lane the scene gave it.
  if (engine.sceneBuildIndex() == r.scene && r.start == replay::Start::RoomJoiner) {
    engine.createObject("Joiner lane").addComponent<JoinerLane>();
  }
  return player.waitForRaceCar(error);
}

// The race set-up as the menu made it for this engine; refused or departing verdicts say why not.
std::optional<ReplayVerdict> startAsRecorded(Player& player, Engine& engine, const replay::Replay& r) {
  // The index comes from the file, so its range is checked before the cast to RaceMode. drive
  // later dereferences the same setting without a test and relies on this refusal.
  const std::optional<int> modeIndex = intSetting(r.modeSetup, keys::kSelectedModeIndex);
  if (!modeIndex || *modeIndex < 0 || *modeIndex > static_cast<int>(RaceMode::Bomb)) {
    return refused("the replay names no race mode");
  }
  const auto mode = static_cast<RaceMode>(*modeIndex);
  const RaceRun run{.mode = mode, .distance = intSetting(r.modeSetup, keys::kTimeAttackDistance).value_or(0)};
  std::string error;
  if (!player.openMenu()) return refused("the menu scene did not start");
  if (!player.browseTo(r.carIndex, error)) return refused(error);
  // Asked after browsing, because the showroom answers for the car it is showing.
  if (!player.showroom().owned) return refused("car " + std::to_string(r.carIndex) + " is not owned in the replay's settings");
  const bool started = r.start == replay::Start::Menu ? player.startRace(run, error) : startAsInRoom(player, engine, r, error);
  if (!started) return refused(error);
  // Up to here the race could not start, which is a refusal. From here it has started but differs
  // from the recording, which is a departure at step 0, before any recorded input was driven. The
  // step must be set, since run dereferences it for every departure.
  const auto departs = [](std::string what) {
    return ReplayVerdict{.kind = ReplayVerdict::Kind::Departs, .reason = std::move(what), .step = 0};
  };
  if (engine.sceneBuildIndex() != r.scene) {
    return departs("the menu chose race scene " + std::to_string(engine.sceneBuildIndex()) + " (recorded " +
                   std::to_string(r.scene) + ")");
  }
  // Compared only now because the stored mode settings have to be those the menu wrote while
  // starting this race.
  if (const std::string difference = setupDifference(replay::modeSetupOf(Prefs::store()), r.modeSetup); !difference.empty()) {
    return departs("the menu set the race up differently: " + difference);
  }
  return std::nullopt;
}

// Order matters: the settings scope opens before loadReplayStart writes into the settings, and
// being declared first it closes last, after the player and the engine are gone. The settings and
// the seed have to be in place before the engine opens the menu.
ReplayVerdict drive(const replay::Replay& r) {
  ScopedPrefs prefs;
  loadReplayStart(r);
  Engine engine;
  prepareReplayEngine(engine);
  Player player(engine, false);
  auto started = startReplayRace(player, engine, r);
  if (const ReplayVerdict* early = std::get_if<ReplayVerdict>(&started)) return *early;
  const Handle<replay::InputPlayback> watched = std::get<Handle<replay::InputPlayback>>(started);
  // The playback drives; a driver of the command line's own only keeps the race from ending early.
  const RaceRun run{.mode = static_cast<RaceMode>(*intSetting(r.modeSetup, keys::kSelectedModeIndex)),
                    .distance = INT_MAX,
                    .humanInput = std::make_shared<const InputScript>(),
                    .maxSeconds = static_cast<double>(r.drive.inputs.size()) * Engine::kFixedDeltaTime + kExtraRaceSeconds};
  // The time limit is the recorded driving time plus 60 seconds: 3000 inputs allow 3000 fixed
  // steps and a minute more. A replay that never reaches its end therefore still stops.
  const RaceOutcome outcome = player.driveRace(run, {});

  // Begins as a departure; only the last branch below turns it into a match, and every other
  // branch sets both a step and a reason.
  ReplayVerdict verdict{.kind = ReplayVerdict::Kind::Departs};
  verdict.steps = watched ? watched->steps() : 0;
  verdict.result = replayResultOf(outcome);
  const std::size_t recordedSteps = r.drive.inputs.size();
  // The checks run from cause to effect. A car that left its recorded path may also end at another
  // step and with other results, so the playback's own finding is reported first.
  if (watched && watched->departure()) {
    verdict.step = watched->departure()->step;
    verdict.reason = watched->departure()->what;
  } else if (verdict.steps != recordedSteps) {
    // If 5000 steps were recorded and the race ended after 4800, the verdict points at step 4800.
    verdict.step = verdict.steps;
    verdict.reason = "the race ended at step " + std::to_string(verdict.steps) + " (recorded " +
                     std::to_string(recordedSteps) + ")";
  } else if (!outcome.finished) {
    // The inputs ran to the same step, yet the race did not finish, so there are no complete
    // results to compare and the outcome's own failure is the reason.
    verdict.step = verdict.steps;
    verdict.reason = outcome.failure;
  } else if (std::string difference = resultDifference(verdict.result, r.result); !difference.empty()) {
    verdict.step = verdict.steps;
    verdict.reason = "the results differ: " + difference;
  } else {
    verdict.kind = ReplayVerdict::Kind::Matches;
  }
  return verdict;
}

// These words are the "verdict" values in the JSON output, so scripts may depend on them.
std::string_view kindName(ReplayVerdict::Kind kind) {
  switch (kind) {
    case ReplayVerdict::Kind::Matches: return "matches";
    case ReplayVerdict::Kind::Departs: return "departs";
    case ReplayVerdict::Kind::Refused: return "refused";
  }
  return "?";
}

// The totals become a JSON object, which sorts its keys: the order of the results screen is lost,
// and of two rows with the same label the later one stays.
nlohmann::json resultJson(const replay::Result& result) {
  nlohmann::json totals = nlohmann::json::object();
  for (const auto& [label, text] : result.totals) totals[label] = text;
  return {{"caption", result.caption}, {"totals", totals}, {"experience", result.expCaption},
          {"level", result.expLevel}, {"km", result.km}, {"points", result.points},
          {"nearMisses", result.nearMisses}, {"money", result.money}, {"tokens", result.tokens}};
}

void run(const AppOptions& app, const ReplayOptions& options) {
  std::string error;
  const std::optional<replay::Replay> read = readReplayFile(options.file, error);
  // failReplay does not return, so the replay is present from here on.
  if (!read) failReplay(error);
  const replay::Replay& r = *read;
  // Without --lang, the command speaks the language the player raced in.
  if (const auto language = intSetting(r.player, kLanguageKey); app.lang.empty() && language) {
    // The shared options are const, so the language goes into a copy. A stored 1 means English and
    // any other number Chinese. Errors from reading the file came earlier and use the words chosen
    // in the callback.
    AppOptions spoken = app;
    spoken.lang = *language == 1 ? "en" : "zh";
    chooseWords(spoken);
  }
  const ReplayVerdict verdict = verifyReplay(r);
  const auto mode = intSetting(r.modeSetup, keys::kSelectedModeIndex);
  // A refused replay gets here too, possibly with no mode or one out of range, so the name falls
  // back to "?".
  const std::string modeName(mode && *mode >= 0 && *mode <= 3 ? raceModeName(static_cast<RaceMode>(*mode)) : "?");
  const double seconds = static_cast<double>(r.drive.inputs.size()) * Engine::kFixedDeltaTime;
  // JSON is printed for all three verdicts, before a failure ends the command below. Plain text is
  // printed only for a match; the other verdicts speak through the failure message.
  if (options.json) {
    nlohmann::json out = {{"file", options.file}, {"verdict", kindName(verdict.kind)}, {"mode", modeName},
                          {"car", r.carIndex}, {"seed", r.seed}, {"scene", r.scene}, {"buildId", r.buildId},
                          {"contentHash", r.contentHash}, {"steps", r.drive.inputs.size()}, {"drivenSeconds", seconds},
                          {"recorded", resultJson(r.result)}};
    if (!verdict.reason.empty()) out["reason"] = verdict.reason;
    if (verdict.step) out["step"] = *verdict.step;
    // With no step driven there are no replayed results worth showing, so the key is left out.
    if (verdict.steps > 0) out["replayed"] = resultJson(verdict.result);
    std::cout << out.dump(2) << "\n";
  } else if (verdict.kind == ReplayVerdict::Kind::Matches) {
    std::cout << options.file << ": " << modeName << sayText(", car ", ", 车 ") << r.carIndex << sayText(", seed ", ", 种子 ")
              << r.seed << sayText(", scene ", ", 场景 ") << r.scene << ", " << r.drive.inputs.size()
              << sayText(" steps (", " 步 (") << seconds << sayText(" s): every figure matches\n", " 秒): 每个数字都一致\n");
    for (const auto& [label, text] : r.result.totals) std::cout << "  " << sayLabel(label) << ": " << text << "\n";
  }
  // Only a match returns normally. The other cases need no break because failReplay never comes
  // back.
  switch (verdict.kind) {
    case ReplayVerdict::Kind::Matches: return;
    case ReplayVerdict::Kind::Refused: failReplay(options.file + sayText(" is refused: ", " 被拒绝: ") + verdict.reason);
    case ReplayVerdict::Kind::Departs:
      failReplay(options.file + sayText(" departs from its recording at step ", " 与录制不符, 从第 ") + std::to_string(*verdict.step) +
           sayText(": ", " 步起: ") + verdict.reason);
  }
}

}  // namespace

// RaceKeeper::finish uses this for the recording and drive for the replay, so both sides of
// resultDifference are built from the same fields.
replay::Result replayResultOf(const RaceOutcome& outcome) {
  return replay::Result{.caption = outcome.screen.caption,
                        .totals = outcome.screen.totals,
                        .expCaption = outcome.screen.expCaption,
                        .expLevel = outcome.screen.expLevel,
                        .km = outcome.km,
                        .points = outcome.points,
                        .nearMisses = outcome.nearMisses,
                        .money = outcome.money,
                        .tokens = outcome.tokens};
}

// The size limit applies while reading, before the decoder sees a byte. On failure the result is
// empty and error holds the message; on success error is left untouched.
std::optional<replay::Replay> readReplayFile(const std::string& path, std::string& error) {
  const BoundedRead read = readBoundedFile(path, replay::kMaxReplayBytes);
  if (!read.text) {
    error = sayText("cannot read ", "读不了 ") + read.error;
    return std::nullopt;
  }
  replay::DecodeResult decoded = replay::decodeReplay(std::span(reinterpret_cast<const std::uint8_t*>(read.text->data()), read.text->size()));
  if (!decoded) {
    error = path + ": " + decoded.error();
    return std::nullopt;
  }
  return std::move(decoded).value();
}

// Another build or other content may drive the same inputs differently, so either one rules the
// replay out. The content is hashed only once the build id agrees. An empty string means the
// replay may be driven.
std::string replayRefusal(const replay::Replay& replay) {
  if (replay.buildId != buildId()) return "recorded by build " + replay.buildId + "; this is build " + std::string(buildId());
  const std::string content = contentHash(contentDir());
  if (replay.contentHash != content) return "recorded on content " + replay.contentHash + "; this game has content " + content;
  return {};
}

// Writes to the current settings and the global generator, so call it inside a settings scope and
// before the menu opens. The car's list comes second and wins where both lists hold a key.
void loadReplayStart(const replay::Replay& replay) {
  for (const auto* list : {&replay.player, &replay.car}) {
    for (const SettingsEntry& entry : *list) {
      std::visit([&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Each value goes back under its own type, since readers such as intSetting skip an entry
        // of another kind. What is neither int nor float is stored as a string.
        if constexpr (std::is_same_v<V, std::int32_t>) Prefs::setInt(entry.key, v);
        else if constexpr (std::is_same_v<V, float>) Prefs::setFloat(entry.key, v);
        else Prefs::setString(entry.key, v);
      }, entry.value);
    }
  }
  Random::seed(replay.seed);
}

void prepareReplayEngine(Engine& engine) {
  freshPhysicsAtSceneLoads();
  engine.addSystem<SettingsCommitSystem>();
  // Built from default options rather than the user's, so switches given on this command line
  // can't change how rewards behave in the replay.
  AdBridgeSystem::of(engine).setPolicy(rewardPolicyOf(AppOptions{}));
  registerScenes(engine);
}

// Starts the race first and attaches the playback after, because the playback needs the race's
// car. The verdict alternative means nothing was attached, and it may be a refusal or a departure
// at step 0.
std::variant<Handle<replay::InputPlayback>, ReplayVerdict> startReplayRace(Player& player, Engine& engine,
                                                                          const replay::Replay& replay) {
  if (auto early = startAsRecorded(player, engine, replay)) return *early;
  DV_CarController* car = raceCar();
  if (!car) return refused("the race has no player car");
  return Handle<replay::InputPlayback>(replay::playDriver(*car, replay.drive, replay.seed));
}

// The cheap checks come first, so a replay from another build or content is turned away before an
// engine is set up.
ReplayVerdict verifyReplay(const replay::Replay& replay) {
  if (std::string reason = replayRefusal(replay); !reason.empty()) return refused(std::move(reason));
  return drive(replay);
}

// The callback keeps a reference to options, so the caller's object must outlive the parsing. The
// replay's own options are shared with the callback instead.
void addReplayCommand(CLI::App& app, const AppOptions& options) {
  auto replayOptions = std::make_shared<ReplayOptions>();
  CLI::App* command = app.add_subcommand("replay", "Drive a recorded race again headless and check it ends as recorded");
  command->fallthrough();
  command->add_option("file", replayOptions->file, "A replay written by race --record")->required();
  command->add_flag("--json", replayOptions->json, "Print one JSON object");
  command->callback([&options, replayOptions] {
    // Done here and not at registration, because the language option has no value until the
    // command line is parsed.
    chooseWords(options);
    run(options, *replayOptions);
  });
}

}  // namespace nm::app
