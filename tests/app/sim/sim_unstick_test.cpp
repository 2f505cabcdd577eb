// A car that stops getting anywhere in a race that only a crash ends (pinned behind a crashed traffic car,
// as the autopilot can be) is steered into the next lane of its direction and handed back to the autopilot.

#include "app/sim/sim_unstick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/game_session.h"
#include "platform/core/game_object.h"
#include "platform/settings/temp_dir.h"
#include "platform/vehicle/dv_car_controller.h"
#include "race/kb_game_play_handler.h"

namespace nm::app::sim {
namespace {

// Where the car went while its autopilot crawled at walking pace once it had reached speed.
struct Crawl {
  int sideSteps = 0;
  float laneShift = 0;     // metres, the largest sideways move from where the crawl began
  bool handedBack = false;  // the autopilot drove again after a side step
};

Crawl crawl(bool watched) {
  testing::TempDir dir;
  GameSession game(AppOptions{.seed = 3, .dataDir = dir.path().string()});
  Player player(game.engine(), false);
  EXPECT_TRUE(player.openMenu());
  const RaceRun run{.mode = RaceMode::OneWay, .distance = 100000, .skill = AutopilotSkill::Cautious, .maxSeconds = 60};
  std::string error;
  EXPECT_TRUE(player.startRace(run, error)) << error;
  StallWatch watch(game.engine(), false);
  Crawl out;
  std::optional<float> startX;
  player.driveRace(run, [&](const RaceProgress& progress) {
    GameObject* car = KB_GamePlayHandler::Instance()->player.get();
    auto* pilot = car->getComponent<Autopilot>();
    const float x = car->transform().position().x;
    const bool inLane = std::abs(std::fmod(std::abs(x), 3.5f) - 1.75f) < 0.1f;
    if (!startX && progress.speed > 30 && inLane && pilot) {
      startX = x;
      pilot->maximumSpeed = 5;
    }
    if (watched) watch(progress);
    if (startX) out.laneShift = std::max(out.laneShift, std::abs(x - *startX));
    if (watch.sideSteps() > 0 && !car->getComponent<DV_CarController>()->inputSource) out.handedBack = true;
  });
  out.sideSteps = watch.sideSteps();
  return out;
}

TEST(StallWatch, ACarThatStopsGettingAnywhereStepsIntoTheNextLane) {
  const Crawl alone = crawl(false);
  EXPECT_LT(alone.laneShift, 1.0f) << "left alone it keeps to its lane";
  const Crawl watched = crawl(true);
  EXPECT_GE(watched.sideSteps, 1);
  EXPECT_GT(watched.laneShift, 3.0f) << "a lane is 3.5 m";
  EXPECT_TRUE(watched.handedBack);
}

}  // namespace
}  // namespace nm::app::sim
