// The window's frame at 1280 x 720 in the shipped race scenes with their own traffic and scenery (one row
// per theme, plus 40 cars spread over the traffic models for comparison): the whole frame and its split
// into the simulation, the 3D scene and the user interface, traffic cars drawn, heap allocations per steady
// frame and the CPU time of all threads per frame. The 3D scene alone, drawn by a drawer of its own, with
// its allocations per frame. And the start-up cost of the looks: making the vertices of every car, wheel,
// traffic kind and roadside mesh of the game. Needs a display (run it under xvfb-run for Mesa's software
// renderer).
// Its figures are for a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release nearmiss_bench_window

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <set>

#include "alloc_counter.h"
#include "platform/autopilot/autopilot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/framework/wheel_catalogue.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_geometry.h"
#include "platform/settings/prefs.h"
#include "platform/window/scene_drawer.h"
#include "platform/window/window_system.h"
#include "race/kb_game_play_handler.h"
#include "race/kb_player_handler.h"
#include "race/kb_traffic_car.h"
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

// CPU time of every thread of the process, the software renderer's included: the frame's work, which a
// busy machine stretches less than its wall-clock time.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

int activeTraffic(const nm::Engine& engine) {
  int n = 0;
  for (const nm::KB_TrafficCar* car : engine.findObjectsOfType<nm::KB_TrafficCar>()) n += car->gameObject().activeInHierarchy() ? 1 : 0;
  return n;
}

// A window on engine with the race of range(0) under way: a race scene's build number, or 0 for the bench
// scene with range(1) traffic cars, driven by the autopilot, its traffic placed, lists grown, meshes and
// atlas built. Null, with the benchmark skipped, when there is no display or no race.
nm::window::WindowSystem* startRace(benchmark::State& state, nm::Engine& engine) {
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
    return nullptr;
  }
  nm::registerScenes(engine);
  const int build = static_cast<int>(state.range(0));
  if (build == 0) registerBenchRace(engine, static_cast<int>(state.range(1)));
  engine.loadScene(build == 0 ? kBenchScene : build);
  for (int i = 0; i < 100 && !raceHandler(); ++i) engine.step(kFrame);
  if (!raceHandler()) {
    state.SkipWithError("the race did not start");
    return nullptr;
  }
  state.SetLabel(engine.sceneName());
  raceHandler()->gameObject().addComponent<nm::Autopilot>();
  for (int i = 0; i < 600 && !nm::KB_GamePlayHandler::Instance()->gameStarted; ++i) engine.step(kFrame);
  for (int i = 0; i < 300; ++i) engine.step(kFrame);
  return window;
}

void BM_WindowRaceFrame(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  nm::window::WindowSystem* window = startRace(state, engine);
  if (!window) return;

  long long allocations = 0;
  double scene = 0, ui = 0, total = 0, traffic = 0, cpu = 0;
  for (auto _ : state) {
    const long long before = allocationCount();
    const double cpuStart = processCpuMs();
    const auto start = std::chrono::steady_clock::now();
    engine.step(kFrame);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpu += processCpuMs() - cpuStart;
    allocations += allocationCount() - before;
    scene += window->lastCosts().sceneMs;
    ui += window->lastCosts().uiMs;
    state.PauseTiming();
    traffic += activeTraffic(engine);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["traffic"] = traffic / n;
  state.counters["frame ms"] = total / n;
  state.counters["cpu ms"] = cpu / n;
  state.counters["3D ms"] = scene / n;
  state.counters["UI ms"] = ui / n;
  // The rest of the frame: components, physics, the other systems and the buffer swap.
  state.counters["sim ms"] = (total - scene - ui) / n;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_WindowRaceFrame)
    ->ArgNames({"scene", "cars"})
    ->Args({9, 0})   // City Day
    ->Args({1, 0})   // Highway Day
    ->Args({6, 0})   // Coast Night
    ->Args({8, 0})   // Mountain Snow
    ->Args({0, 40})  // the first scene with 40 cars
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5.0);

// The 3D scene of the race as the window's own drawer sees it, drawn again by a second drawer after each
// frame: its time (with the renderer finished) and its heap allocations.
void BM_SceneDraw(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  if (!startRace(state, engine)) return;
  nm::window::SceneDrawer drawer;
  for (int i = 0; i < 60; ++i) drawer.draw(engine, 1280, 720);  // its meshes built
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.step(kFrame);
    state.ResumeTiming();
    const long long before = allocationCount();
    drawer.draw(engine, 1280, 720);
    allocations += allocationCount() - before;
    glFinish();
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneDraw)->ArgNames({"scene", "cars"})->Args({9, 0})->Args({6, 0})->Args({8, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void collectMeshes(const nm::GameObject& object, std::set<const nm::Mesh*>& meshes) {
  if (const auto* filter = object.getComponent<nm::MeshFilter>(); filter && filter->sharedMesh()) meshes.insert(filter->sharedMesh().get());
  for (const nm::Transform* child : object.transform().children()) collectMeshes(child->gameObject(), meshes);
}

// Every mesh the game draws: the menu's cars and wheels, and each race scene's traffic and roadside.
void BM_LooksStartUp(benchmark::State& state) {
  QuietLog quiet;
  nm::ScopedPrefs prefs;
  nm::Engine engine;
  nm::registerScenes(engine);
  std::set<const nm::Mesh*> meshes;
  for (int build = 0; build <= 9; ++build) {
    engine.loadScene(build);
    for (int i = 0; i < 3; ++i) engine.step(kFrame);
    for (const nm::GameObject* root : engine.rootObjects()) collectMeshes(*root, meshes);
  }
  for (const auto& wheel : nm::WheelCatalogue::instance().wheels) {
    if (wheel.wheel) collectMeshes(*wheel.wheel, meshes);
  }
  long long vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (const nm::Mesh* mesh : meshes) vertices += static_cast<long long>(nm::buildMeshGeometry(*mesh).size());
  }
  state.counters["meshes"] = static_cast<double>(meshes.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_LooksStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
