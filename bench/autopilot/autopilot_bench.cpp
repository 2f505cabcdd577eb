// How the autopilot's skills drive: races through the menu over many seeds (each seed picks its race
// scene), one way or two way, in the cheapest and in the dearest car. The counters are the figures; the
// time is only what the trials cost.
//
//   avg_kmh          distance over race time, all trials together
//   share_of_top     avg_kmh over the car's maximum speed
//   near_misses_km   near misses per km
//   crashes_km       races ended by a crash per km
//   traffic_per_km   traffic cars in the pool's window around the player, per km, over all trials
//
// NEARMISS_BENCH_SEEDS=N runs seeds 1 to N instead of 1 to 20, for figures that vary less.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/autopilot_trial.h"
#include "platform/core/log.h"

namespace {

int seedCount() {
  const char* value = std::getenv("NEARMISS_BENCH_SEEDS");
  const long n = value ? std::strtol(value, nullptr, 10) : 0;
  return n > 0 && n <= 10000 ? static_cast<int>(n) : 20;
}

struct QuietLog final : nm::LogSink {
  QuietLog() {
    nm::addLogSink(this);
    nm::setLogErrorsToStderr(false);
  }
  ~QuietLog() override { nm::removeLogSink(this); }
  void write(nm::LogLevel, std::string_view) override {}
};

void BM_AutopilotSkill(benchmark::State& state) {
  QuietLog quiet;
  const auto skill = static_cast<nm::AutopilotSkill>(state.range(0));
  const int car = static_cast<int>(state.range(1));
  const bool twoWay = state.range(2) != 0;
  const auto root = std::filesystem::temp_directory_path() / ("nearmiss-autopilot-bench-" + std::to_string(::getpid()));
  double km = 0, seconds = 0, top = 0, trafficPerKm = 0;
  int nearMisses = 0, crashes = 0, trials = 0;
  const int seeds = seedCount();
  for (auto _ : state) {
    for (int seed = 1; seed <= seeds; ++seed) {
      const auto dir = root / std::to_string(trials);
      std::filesystem::create_directories(dir);
      const nm::app::AutopilotTrial trial = nm::app::runAutopilotTrial(
          {.skill = skill, .seed = static_cast<std::uint32_t>(seed), .car = car, .twoWay = twoWay}, dir);
      std::filesystem::remove_all(dir);
      km += trial.km;
      seconds += trial.seconds;
      top = trial.carTopSpeed;
      trafficPerKm += trial.trafficPerKm;
      nearMisses += trial.nearMisses;
      crashes += trial.crashed ? 1 : 0;
      ++trials;
    }
  }
  std::filesystem::remove_all(root);
  const double average = seconds > 0 ? km / seconds * 3600 : 0;
  state.counters["avg_kmh"] = average;
  state.counters["share_of_top"] = top > 0 ? average / top : 0;
  state.counters["near_misses_km"] = km > 0 ? nearMisses / km : 0;
  state.counters["crashes_km"] = km > 0 ? crashes / km : 0;
  state.counters["km"] = km;
  state.counters["traffic_per_km"] = trials > 0 ? trafficPerKm / trials : 0;
  state.SetLabel(std::string(state.range(0) == 0 ? "cautious" : state.range(0) == 1 ? "average" : "expert") +
                 (car == 0 ? " cheapest car" : " dearest car") + (twoWay ? " two way" : " one way"));
}

BENCHMARK(BM_AutopilotSkill)
    ->ArgsProduct({{0, 1, 2}, {0, 12}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
