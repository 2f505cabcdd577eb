// The window's frame in a race with 40 traffic cars at 1280 x 720: the whole frame and its split into the
// simulation, the 3D scene and the user interface, plus heap allocations per steady frame. Needs a display
// (run it under xvfb-run for Mesa's software renderer).

#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"
#include "platform/window/window_system.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/traffic_models.h"
#include "scenes/race_scene.h"
#include "scenes/scenes.h"

namespace {

using nm::bench::allocationCount;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBenchScene = 10;

struct QuietLog final : nm::LogSink {
  QuietLog() {
    nm::addLogSink(this);
    nm::setLogErrorsToStderr(false);
  }
  ~QuietLog() override { nm::removeLogSink(this); }
  void write(nm::LogLevel, std::string_view) override {}
};

// The first day scene with `cars` traffic cars spread evenly over the models.
void registerBenchRace(nm::Engine& engine, int cars) {
  nm::scenes::RaceSceneContent scene = nm::scenes::loadRaceScenes().at(0);
  const auto models = nm::loadTrafficContent().models;
  scene.traffic.clear();
  for (std::size_t i = 0; i < models.size(); ++i) {
    scene.traffic[models[i].name] =
        cars / static_cast<int>(models.size()) + (static_cast<int>(i) < cars % static_cast<int>(models.size()) ? 1 : 0);
  }
  engine.scenes().add(kBenchScene, "Bench Race", [scene](nm::Engine& e) { nm::scenes::buildRaceScene(e, scene); });
}

nm::KB_PlayerHandler* raceHandler() {
  nm::KB_GamePlayHandler* race = nm::KB_GamePlayHandler::Instance();
  return race && race->player ? race->player->getComponent<nm::KB_PlayerHandler>() : nullptr;
}

void BM_WindowRaceFrame(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  nm::window::WindowSystem* window = nullptr;
  try {
    nm::window::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.audio = false;
    options.measureCosts = true;
    window = &engine.addSystem<nm::window::WindowSystem>(options);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  nm::registerScenes(engine);
  registerBenchRace(engine, static_cast<int>(state.range(0)));
  engine.loadScene(kBenchScene);
  for (int i = 0; i < 100 && !raceHandler(); ++i) engine.step(kFrame);
  if (!raceHandler()) {
    state.SkipWithError("the race did not start");
    return;
  }
  raceHandler()->gameObject().addComponent<nm::Autopilot>();
  for (int i = 0; i < 600 && !nm::KB_GamePlayHandler::Instance()->gameStarted; ++i) engine.step(kFrame);
  for (int i = 0; i < 120; ++i) engine.step(kFrame);  // traffic placed, lists grown, atlas built

  long long allocations = 0;
  double scene = 0, ui = 0, total = 0;
  for (auto _ : state) {
    const long long before = allocationCount();
    const auto start = std::chrono::steady_clock::now();
    engine.step(kFrame);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    allocations += allocationCount() - before;
    scene += window->lastCosts().sceneMs;
    ui += window->lastCosts().uiMs;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["traffic"] = static_cast<double>(state.range(0));
  state.counters["frame ms"] = total / n;
  state.counters["3D ms"] = scene / n;
  state.counters["UI ms"] = ui / n;
  // The rest of the frame: components, physics, the other systems and the buffer swap.
  state.counters["sim ms"] = (total - scene - ui) / n;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_WindowRaceFrame)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
