// The game's own figures: the menu's start-up, one frame of a race scene at growing traffic, and how fast a
// headless race runs against the clock.

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

#include "alloc_counter.h"
#include "foundation/prefs_keys.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/framework/game_settings.h"
#include "platform/settings/prefs.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_traffic_car.h"
#include "race/kb_traffic_pooling.h"
#include "race/traffic_models.h"
#include "scenes/race_scene.h"
#include "scenes/scenes.h"

namespace {

using nm::bench::allocationCount;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBenchScene = 10;

// Errors only: the benchmark's own lines stay readable.
struct QuietLog final : nm::LogSink {
  QuietLog() {
    nm::addLogSink(this);
    nm::setLogErrorsToStderr(false);
  }
  ~QuietLog() override { nm::removeLogSink(this); }
  void write(nm::LogLevel, std::string_view) override {}
};

template <class Done>
void stepUntil(nm::Engine& engine, Done done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) engine.step(kFrame);
}

void BM_MenuStartup(benchmark::State& state) {
  QuietLog quiet;
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      nm::ScopedPrefs prefs;
      nm::Engine engine;
      nm::registerScenes(engine);
      engine.loadScene(nm::kMenuSceneBuildIndex);
      const long long before = allocationCount();
      state.ResumeTiming();
      // The load swaps at the end of the first frame; the second frame is the first one rendered with the
      // showroom in place.
      engine.step(kFrame);
      engine.step(kFrame);
      state.PauseTiming();
      allocations += allocationCount() - before;
      if (!nm::KB_MainMenuHandler::Instance()) state.SkipWithError("the menu did not start");
    }
    state.ResumeTiming();
  }
  state.counters["allocs/startup"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuStartup)->Unit(benchmark::kMillisecond);

// The first race scene's own traffic, or a pool of `cars` cars spread evenly over the content's models.
nm::scenes::RaceSceneContent benchScene(int cars) {
  nm::scenes::RaceSceneContent scene = nm::scenes::loadRaceScenes().at(0);
  if (cars <= 0) return scene;
  const auto models = nm::loadTrafficContent().models;
  scene.traffic.clear();
  for (std::size_t i = 0; i < models.size(); ++i) {
    scene.traffic[models[i].name] = cars / static_cast<int>(models.size()) + (static_cast<int>(i) < cars % static_cast<int>(models.size()) ? 1 : 0);
  }
  return scene;
}

int shippedPoolSize() {
  int cars = 0;
  for (const auto& model : nm::loadTrafficContent().models) {
    const auto& counts = nm::scenes::loadRaceScenes().at(0).traffic;
    const auto count = counts.find(model.name);
    cars += count == counts.end() ? model.frequence : count->second;
  }
  return cars;
}

// While alive, no collision is hard enough to end a race.
struct NoCrashEndsTheRace {
  NoCrashEndsTheRace() : before(nm::GameSettings::instance()._minimumCollisionForGameOver) {
    nm::GameSettings::instance()._minimumCollisionForGameOver = std::numeric_limits<int>::max();
  }
  ~NoCrashEndsTheRace() { nm::GameSettings::instance()._minimumCollisionForGameOver = before; }
  int before;
};

nm::KB_PlayerHandler* raceHandler() {
  nm::KB_GamePlayHandler* race = nm::KB_GamePlayHandler::Instance();
  return race && race->player ? race->player->getComponent<nm::KB_PlayerHandler>() : nullptr;
}

// One frame of a race on the autopilot. Arg 0 is the first scene's own traffic; a larger pool gets a window
// stretched in proportion, so that every row drives through the shipped content's density.
void BM_RaceFrame(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  // A crash would end the race and leave frames with nothing to do: every frame measured is a race running.
  const NoCrashEndsTheRace noCrash;
  nm::registerScenes(engine);
  const int shipped = shippedPoolSize();
  const int cars = state.range(0) > 0 ? static_cast<int>(state.range(0)) : shipped;
  const nm::scenes::RaceSceneContent scene = benchScene(cars);
  engine.scenes().add(kBenchScene, "Bench Race", [scene](nm::Engine& e) { nm::scenes::buildRaceScene(e, scene); });
  engine.loadScene(kBenchScene);
  stepUntil(engine, [] { return raceHandler() != nullptr; }, 100);
  nm::KB_TrafficPooling* pool = nm::KB_TrafficPooling::Instance();
  if (!raceHandler() || !pool) {
    state.SkipWithError("the race did not start");
    return;
  }
  pool->windowScale = static_cast<float>(cars) / static_cast<float>(shipped);
  raceHandler()->gameObject().addComponent<nm::Autopilot>();
  stepUntil(engine, [] { return nm::KB_GamePlayHandler::Instance()->gameStarted; }, 600);
  // Traffic placed and spread through the window, however long it is.
  for (int i = 0; i < static_cast<int>(600 * pool->windowScale); ++i) engine.step(kFrame);
  if (raceHandler()->gameOver) {
    state.SkipWithError("the race ended before the frames were measured");
    return;
  }
  long long allocations = 0;
  const float behind = nm::KB_TrafficPooling::kBehindLimit * pool->windowScale;
  const float ahead = nm::KB_TrafficPooling::kAheadLimit * pool->windowScale;
  // Counted every 50th frame: cheap beside a frame, and enough samples for a mean.
  double carsPerKm = 0;
  int frames = 0, samples = 0;
  for (auto _ : state) {
    const long long before = allocationCount();
    engine.step(kFrame);
    allocations += allocationCount() - before;
    if (++frames % 50 == 1) {
      carsPerKm += pool->carsAhead(-behind, ahead) / ((ahead + behind) / 1000);
      ++samples;
    }
  }
  if (raceHandler()->gameOver) state.SkipWithError("the race ended while the frames were measured");
  // Traffic stopped after a crash: what a frame pays for beyond the cars themselves.
  int stopped = 0;
  for (const auto& car : pool->_trafficCars) stopped += car && car->immobilized;
  state.counters["stopped"] = stopped;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["traffic"] = cars;
  state.counters["cars/km"] = samples > 0 ? carsPerKm / samples : 0;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / iterations;
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);

// A 5 km one-way race on the autopilot, headless: simulated race seconds per wall second. The seed's race
// now ends in a crash at 3.9 km (the "km" counter says how far each run got).
constexpr std::uint32_t kRaceSeed = 4;
void BM_HeadlessRace5km(benchmark::State& state) {
  QuietLog quiet;
  for (auto _ : state) {
    nm::Random::seed(kRaceSeed);
    nm::ScopedPrefs prefs;
    nm::Engine engine;
    nm::registerScenes(engine);
    nm::Prefs::setInt(nm::keys::kSelectedModeIndex, 0);
    engine.loadScene(nm::kFirstRaceSceneBuildIndex);
    stepUntil(engine, [] { return raceHandler() != nullptr; }, 100);
    if (!raceHandler()) {
      state.SkipWithError("the race did not start");
      return;
    }
    raceHandler()->gameObject().addComponent<nm::Autopilot>();
    const double simStart = engine.time();
    const auto wallStart = std::chrono::steady_clock::now();
    stepUntil(engine, [] { return raceHandler()->distance >= 5.0f || raceHandler()->gameOver; }, 200000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["race s/wall s"] = (engine.time() - simStart) / wall;
    state.counters["km"] = raceHandler()->distance;
  }
}
BENCHMARK(BM_HeadlessRace5km)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
