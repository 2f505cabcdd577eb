// Races played in the window's session are kept as replays that drive again, and the best kept race of
// a mode and scene comes back as a ghost: on its recorded positions, translucent, touching nothing.

#include "race_keeper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "commands.h"
#include "finished_race.h"
#include "game_session.h"
#include "ghost_car.h"
#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/log.h"
#include "platform/framework/options.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/prefs.h"
#include "platform/settings/temp_dir.h"
#include "platform/ui/ui.h"
#include "player.h"
#include "race/kb_game_play_handler.h"
#include "replay/replay_library.h"
#include "replay_drive.h"
#include "scenes/button_names.h"
#include "scenes/options_rows.h"
#include "scenes/scenes.h"
#include "score_uploads.h"
#include "leaderboard/score_upload.h"
#include "platform/net/connection_settings.h"
#include "platform/net/server_process.h"
#include "platform/social/profile_folder.h"

namespace nm::app {
namespace {

const RaceRun kShortRace{.mode = RaceMode::OneWay, .distance = 300};

// One session of the game as play runs it, headless, on the test's data folder.
struct EveryFrame final : EngineSystem {
  std::function<void()> call;
  void frameEnded(Engine&) override {
    if (call) call();
  }
};

class KeptSession {
public:
  explicit KeptSession(const std::filesystem::path& data)
      : session_(AppOptions{.seed = 11, .dataDir = data.string(), .lang = "en"}),
        keeper_(session_.engine().addSystem<RaceKeeper>(data, session_.engine().addSystem<ScoreUploads>())),
        everyFrame_(session_.engine().addSystem<EveryFrame>()),
        player_(session_.engine(), false) {
    EXPECT_TRUE(player_.openMenu());
  }

  Engine& engine() { return session_.engine(); }
  Player& player() { return player_; }
  void start() {
    std::string error;
    ASSERT_TRUE(player_.startRace(kShortRace, error)) << error;
    // The keeper starts its recording at the next frame.
    player_.frame();
  }
  // Drives the started race to its results with the autopilot and hands it to the keeper, as play does;
  // everyFrame runs after each frame.
  void finish(std::function<void()> everyFrame = {}) {
    everyFrame_.call = std::move(everyFrame);
    const RaceOutcome outcome = player_.driveRace(kShortRace, {});
    everyFrame_.call = {};
    ASSERT_TRUE(outcome.finished) << outcome.failure;
    ASSERT_TRUE(keeper_.raceOver());
    keeper_.finish(outcome);
  }

private:
  GameSession session_;
  RaceKeeper& keeper_;
  EveryFrame& everyFrame_;
  Player player_;
};

GhostCar* ghostOf(Engine& engine) { return engine.findObjectOfType<GhostCar>(); }

// One race played and kept, then kept again as if raced on every other scene, so that the next race has a
// ghost whichever scene the menu picks. Returns the race.
replay::Replay keptOnEveryScene(const std::filesystem::path& data) {
  {
    KeptSession session(data);
    session.start();
    session.finish();
  }
  const auto kept = replay::keptRaces(replaysFolder(data));
  EXPECT_EQ(kept.size(), 1u);
  if (kept.empty()) return {};
  const auto race = replay::bestRace(replaysFolder(data), kept[0].mode, kept[0].scene);
  for (int scene = kFirstRaceSceneBuildIndex; scene <= kLastRaceSceneBuildIndex; ++scene) {
    replay::Replay moved = *race;
    moved.scene = scene;
    if (scene != race->scene) {
      EXPECT_EQ(replay::keepRace(replaysFolder(data), moved), "");
    }
  }
  return *race;
}

TEST(RaceKeeper, EveryRaceOfASessionIsKeptAndDrivesAgainToTheSameFigures) {
  testing::TempDir dir;
  constexpr std::size_t kRaces = 5;
  {
    KeptSession session(dir.path());
    session.start();
    EXPECT_EQ(ghostOf(session.engine()), nullptr) << "no kept race yet, so no ghost";
    session.finish();
    // A later race of a session starts from the menu the one before went back to, in the engine the
    // earlier races ran in.
    for (std::size_t race = 1; race < kRaces; ++race) {
      ASSERT_TRUE(session.player().backToMenu());
      session.player().frame();
      session.start();
      session.finish();
    }
  }
  const auto kept = replay::keptRaces(replaysFolder(dir.path()));
  ASSERT_EQ(kept.size(), kRaces);
  std::set<std::uint32_t> seeds;
  for (const replay::KeptRace& race : kept) {
    std::string error;
    const auto replay = readReplayFile(race.file.string(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_GT(replay->drive.inputs.size(), 100u);
    seeds.insert(replay->seed);
    const ReplayVerdict verdict = verifyReplay(*replay);
    EXPECT_EQ(verdict.kind, ReplayVerdict::Kind::Matches)
        << race.file << ": " << verdict.reason << " at step " << verdict.step.value_or(0);
  }
  EXPECT_EQ(seeds.size(), kRaces);
}

TEST(RaceKeeper, ARaceThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path());
  std::ofstream(replaysFolder(dir.path())) << "a file where the folder should be";
  LogCapture log;
  KeptSession session(dir.path());
  session.start();
  session.finish();
  EXPECT_TRUE(log.containsError("the race was not kept as a replay: cannot make the folder " +
                                replaysFolder(dir.path()).string()));
  EXPECT_TRUE(session.player().backToMenu());
}

TEST(RaceKeeper, TheGhostDrivesTheBestRaceOfItsModeAndSceneAndTouchesNothing) {
  testing::TempDir dir;
  const replay::Replay best = keptOnEveryScene(dir.path());
  {
    KeptSession session(dir.path());
    session.start();
    GhostCar* ghost = ghostOf(session.engine());
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(ghost->track.size(), best.drive.checkpoints.size());

    GameObject& body = ghost->gameObject();
    EXPECT_TRUE(body.getComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE(body.getComponentsInChildren<Rigidbody>(true).empty());
    const auto renderers = body.getComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (const MeshRenderer* renderer : renderers) {
      for (const auto& material : renderer->sharedMaterials()) {
        if (material) {
          EXPECT_LT(material->color().a, 1.0f) << renderer->gameObject().name();
        }
      }
    }

    // At every recorded step the ghost stands where the recorded car stood.
    std::size_t compared = 0;
    const Handle<GhostCar> watched = *ghost;
    session.finish([&] {
      if (!watched || watched->steps() == 0) return;
      const std::size_t step = watched->steps() - 1;
      if (step % replay::kCheckpointSteps != 0 || step / replay::kCheckpointSteps >= best.drive.checkpoints.size()) return;
      const Vector3 at = watched->transform().position();
      const Vector3 recorded = best.drive.checkpoints[step / replay::kCheckpointSteps].position;
      EXPECT_NEAR(at.x, recorded.x, 1e-3f) << "step " << step;
      EXPECT_NEAR(at.z, recorded.z, 1e-3f) << "step " << step;
      ++compared;
    });
    EXPECT_GE(compared, 2u);
  }
  // The ghost left the race as it was: the race raced beside it drives again without it.
  const auto kept = replay::keptRaces(replaysFolder(dir.path()));
  ASSERT_EQ(kept.size(), 10u);
  std::string error;
  const auto raced = readReplayFile(kept.back().file.string(), error);
  ASSERT_TRUE(raced) << error;
  const ReplayVerdict verdict = verifyReplay(*raced);
  EXPECT_EQ(verdict.kind, ReplayVerdict::Kind::Matches) << verdict.reason;
}

TEST(RaceKeeper, TheOptionsToggleTurnsTheGhostOff) {
  testing::TempDir dir;
  keptOnEveryScene(dir.path());
  KeptSession session(dir.path());
  EXPECT_EQ(Prefs::getInt(Options::kGhost), 1);
  ASSERT_TRUE(pressButton(session.engine(), buttons::kOptions));
  session.player().frame();
  ASSERT_TRUE(pressButton(session.engine(), buttons::kToggleGhost));
  EXPECT_EQ(Prefs::getInt(Options::kGhost), 0);
  ASSERT_TRUE(pressButton(session.engine(), buttons::kOptionsBack));
  session.player().frame();
  session.start();
  EXPECT_EQ(ghostOf(session.engine()), nullptr);
}

TEST(RaceKeeper, ARestartedRaceHasItsGhostButIsNotKept) {
  testing::TempDir dir;
  keptOnEveryScene(dir.path());
  {
    KeptSession session(dir.path());
    session.start();
    const Handle<GhostCar> first = *ghostOf(session.engine());
    KB_GamePlayHandler::Instance()->RestartGame();
    for (int frame = 0; frame < 10 && (first || !ghostOf(session.engine())); ++frame) session.player().frame();
    EXPECT_FALSE(first);
    EXPECT_NE(ghostOf(session.engine()), nullptr);
    const RaceOutcome outcome = session.player().driveRace(kShortRace, {});
    ASSERT_TRUE(outcome.finished) << outcome.failure;
  }
  EXPECT_EQ(replay::keptRaces(replaysFolder(dir.path())).size(), 9u);
}

TEST(RaceKeeper, AKeptRaceGoesToTheConfiguredLeaderboardWhichDrivesItAgain) {
  testing::TempDir dir;
  net::testing::ServerProcess server({"--leaderboard", (dir.path() / "scores.db").string(), "--verify-jobs", "1"});
  ASSERT_NE(server.port(), 0);
  const net::ConnectionSettings service{.host = "127.0.0.1", .port = static_cast<std::uint16_t>(server.port())};
  ASSERT_TRUE(writeProfileName(dir.path() / "profile", "Ada"));
  {
    KeptSession session(dir.path());
    Prefs::setString(net::kServerAddressKey, "127.0.0.1:" + std::to_string(service.port));
    session.start();
    const LogCapture log;
    session.finish();
    // The verdict is logged at a frame once the service has driven the race again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!log.contains("leaderboard:") && std::chrono::steady_clock::now() < until) session.player().frame();
    EXPECT_TRUE(log.contains("leaderboard: the race was driven again and is your best on its board"));
  }
  std::string error;
  const auto table = leaderboard::fetchScores(service, {}, error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ((*table)[0].player, "Ada");
}

TEST(GhostCar, ThePoseFollowsTheTrackBetweenAndPastItsPoints) {
  const std::vector<Vector3> track{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {3.5f, 0, 40}};
  struct Case {
    double step;
    Vector3 at;
  };
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{50, {0, 0, 10}}, Case{75, {0, 0, 15}}, Case{200, {3.5f, 0, 40}},
                        Case{400, {3.5f, 0, 40}}}) {
    const Vector3 at = ghostPoseAt(track, c.step).position;
    EXPECT_NEAR(at.x, c.at.x, 1e-4f) << c.step;
    EXPECT_NEAR(at.z, c.at.z, 1e-4f) << c.step;
  }
  // Heading along the road, then turned towards the lane it moves to.
  EXPECT_NEAR(ghostPoseAt(track, 10).rotation.eulerAngles().y, 0, 1e-3f);
  const float turned = ghostPoseAt(track, 175).rotation.eulerAngles().y;
  EXPECT_GT(turned, 5);
  EXPECT_LT(turned, 40);
  EXPECT_EQ(ghostPoseAt({}, 3).position, Vector3{});
}

}  // namespace
}  // namespace nm::app
