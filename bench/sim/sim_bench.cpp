// The economy simulator's throughput: simulated player-hours per wall-clock second on one job and on every
// core this process may use, how close that comes to linear scaling (1.0 is linear), what a player-hour
// costs in CPU and what share of their cores the workers got; and what each new player costs before it
// plays: its worker process, and its store and menu scene.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/game_session.h"
#include "app/player.h"
#include "app/sim/sim_runner.h"
#include "platform/core/log.h"

namespace {

using namespace nm::app::sim;

// Each job gets a few players of one full session each: few enough to measure in a minute, long enough
// that starting a worker process per player costs about one per cent.
constexpr int kPlayersPerJob = 4;
constexpr double kSessionMinutes = 15;

struct Throughput {
  double playerHoursPerSecond = 0;
  double cpuSecondsPerPlayerHour = 0;
  // The players' CPU time over the wall time of the jobs' cores: below 1, workers waited (for a core the
  // machine gave to others, or for the disk); a rising CPU cost per player-hour at the same time points
  // to contention inside the cores (caches, memory bandwidth).
  double cpuShare = 0;
};

// A run of jobs workers.
Throughput throughput(int jobs) {
  const std::filesystem::path policyFile = std::filesystem::path(NEARMISS_CONTENT_DIR) / "sim" / "policy.json";
  RunPlan plan;
  plan.config.players = kPlayersPerJob * jobs;
  plan.config.sessions = 1;
  plan.config.sessionMinutes = kSessionMinutes;
  plan.config.seed = 1;
  plan.policyFile = policyFile;
  plan.jobs = jobs;
  // Where the sim command keeps its players.
  plan.workDir = makeScratchFolder("nearmiss-bench-sim");
  plan.executable = NEARMISS_EXECUTABLE;
  const Policy policy = loadPolicy(policyFile);
  std::ostringstream quiet;
  RunStats stats;
  try {
    runPlayers(plan, policy, quiet, false, stats);
  } catch (...) {
    std::filesystem::remove_all(plan.workDir);  // the scratch is in memory: never left behind
    throw;
  }
  std::filesystem::remove_all(plan.workDir);
  return {.playerHoursPerSecond = stats.playSeconds / 3600 / stats.wallSeconds,
          .cpuSecondsPerPlayerHour = stats.cpuSeconds / (stats.playSeconds / 3600),
          .cpuShare = stats.cpuSeconds / (stats.wallSeconds * jobs)};
}

// The one-job figure every other job count is compared with, measured once.
const Throughput& oneJob() {
  static const Throughput rate = throughput(1);
  return rate;
}


void BM_SimThroughput(benchmark::State& state) {
  nm::setLogErrorsToStderr(false);
  const int jobs = static_cast<int>(state.range(0));
  Throughput run;
  for (auto _ : state) run = jobs == 1 ? oneJob() : throughput(jobs);
  state.counters["player_h_per_s"] = run.playerHoursPerSecond;
  state.counters["wall_s_per_player_h"] = 1 / run.playerHoursPerSecond;
  state.counters["scaling_efficiency"] = run.playerHoursPerSecond / (oneJob().playerHoursPerSecond * jobs);
  state.counters["cpu_s_per_player_h"] = run.cpuSecondsPerPlayerHour;
  state.counters["cpu_share"] = run.cpuShare;
}
BENCHMARK(BM_SimThroughput)
    ->ArgName("jobs")
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int jobs = 1; jobs < usableCores(); jobs *= 2) b->Arg(jobs);
      b->Arg(usableCores());
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A worker process that starts and ends at once: the executable's load and exit.
void BM_WorkerProcessStart(benchmark::State& state) {
  const std::filesystem::path dir = makeScratchFolder("nearmiss-bench-start");
  for (auto _ : state) {
    if (waitChild(spawnChild({NEARMISS_EXECUTABLE, "--version"}, {}, dir / "log")) != 0) state.SkipWithError("worker failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WorkerProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new player's first launch: a fresh store, the engine and the menu scene up to its first frame.
void BM_NewPlayerLaunch(benchmark::State& state) {
  nm::setLogErrorsToStderr(false);
  const std::filesystem::path dir = makeScratchFolder("nearmiss-bench-launch");
  int player = 0;
  for (auto _ : state) {
    const std::filesystem::path data = dir / std::to_string(player++);
    std::filesystem::create_directories(data);
    nm::app::GameSession game(nm::app::AppOptions{.seed = 1, .dataDir = data.string()});
    nm::app::Player menu(game.engine(), false);
    if (!menu.openMenu()) state.SkipWithError("the menu did not start");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NewPlayerLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
