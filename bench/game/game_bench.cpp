// The game's own figures: the menu's start-up, one frame of a race scene at growing traffic, and how fast a
// headless race runs against the clock.

#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "foundation/prefs_keys.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/settings/prefs.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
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

// A race scene whose traffic pool holds `cars` cars, spread evenly over the content's models.
void registerBenchRace(nm::Engine& engine, int cars) {
  nm::scenes::RaceSceneContent scene = nm::scenes::loadRaceScenes().at(0);
  const auto models = nm::loadTrafficContent().models;
  scene.traffic.clear();
  for (std::size_t i = 0; i < models.size(); ++i) {
    scene.traffic[models[i].name] = cars / static_cast<int>(models.size()) + (static_cast<int>(i) < cars % static_cast<int>(models.size()) ? 1 : 0);
  }
  engine.scenes().add(kBenchScene, "Bench Race", [scene](nm::Engine& e) { nm::scenes::buildRaceScene(e, scene); });
}

nm::KB_PlayerHandler* raceHandler() {
  nm::KB_GamePlayHandler* race = nm::KB_GamePlayHandler::Instance();
  return race && race->player ? race->player->getComponent<nm::KB_PlayerHandler>() : nullptr;
}

void BM_RaceFrame(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  nm::registerScenes(engine);
  registerBenchRace(engine, static_cast<int>(state.range(0)));
  engine.loadScene(kBenchScene);
  stepUntil(engine, [] { return raceHandler() != nullptr; }, 100);
  if (!raceHandler()) {
    state.SkipWithError("the race did not start");
    return;
  }
  raceHandler()->gameObject().addComponent<nm::Autopilot>();
  stepUntil(engine, [] { return nm::KB_GamePlayHandler::Instance()->gameStarted; }, 600);
  for (int i = 0; i < 120; ++i) engine.step(kFrame);  // traffic placed, speeds settled
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = allocationCount();
    engine.step(kFrame);
    allocations += allocationCount() - before;
  }
  state.counters["traffic"] = static_cast<double>(state.range(0));
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaceFrame)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);

// A 5 km one-way race on the autopilot, headless: simulated race seconds per wall second. The seed is one
// whose race runs the whole 5 km without a crash.
constexpr std::uint32_t kRaceSeed = 7;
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
