// One plan of the expert's lane planner through traffic as its scan sees it: 4 lanes, cars spread over the
// 330 m scan area at highway speeds, the planning car at 180 km/h. Arg: cars seen.
//
//   clear   share of the plans that found a way clear of every car (the rest try every speed)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/autopilot/lane_planner.h"

namespace {

const std::vector<float> kLanes{-5.25f, -1.75f, 1.75f, 5.25f};
constexpr int kScenes = 64;

// A fixed generator: every run plans through the same scenes.
struct Lcg {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

std::vector<std::vector<nm::SeenCar>> scenes(int cars) {
  Lcg random{12345u + static_cast<std::uint32_t>(cars)};
  std::vector<std::vector<nm::SeenCar>> out(kScenes);
  for (auto& scene : out) {
    for (int i = 0; i < cars; ++i) {
      const float x = kLanes[static_cast<std::size_t>(random.next() * 4) % kLanes.size()];
      const float rear = -30 + random.next() * 330;
      scene.push_back({x - 0.9f, x + 0.9f, rear, rear + 4.4f, 0, 15 + random.next() * 18});
    }
  }
  return out;
}

void BM_PlanLanes(benchmark::State& state) {
  const auto traffic = scenes(static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> closed(kLanes.size(), 0);
  const nm::PlannedCar car{.x = kLanes[1], .z = 0, .speed = 50, .acceleration = 3, .braking = 8, .lateralAcceleration = 8};
  // As the expert tries them: shares of a 54 m/s cruise, and easing off the speed it has.
  std::vector<float> speeds;
  for (float share : {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.0f}) speeds.push_back(54 * share);
  for (float speed : {54.0f, 50.0f, 48.0f, 45.0f}) speeds.push_back(speed);
  std::sort(speeds.begin(), speeds.end(), std::greater<>());
  long long plans = 0, clear = 0;
  for (auto _ : state) {
    const auto& scene = traffic[static_cast<std::size_t>(plans % kScenes)];
    const nm::LanePlan plan = nm::planLanes({.lanes = kLanes, .closed = closed, .lane = 1, .fromLane = 1}, car, scene, speeds);
    benchmark::DoNotOptimize(plan);
    ++plans;
    clear += plan.found;
  }
  state.counters["clear"] = static_cast<double>(clear) / static_cast<double>(plans);
}
BENCHMARK(BM_PlanLanes)->Arg(6)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
