// Re-driving a replay against the clock: a recorded race of at least three minutes on the autopilot,
// driven again headless on one core through the menu, the race and its results, and checked.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "platform/core/log.h"
#include "replay/replay_codec.h"

namespace {

constexpr double kThreeMinutes = 180;
constexpr double kStepSeconds = 0.02;

struct Recorded {
  nm::replay::Replay replay;
  std::size_t bytes = 0;
  std::string error;
};

// One race recorded by the command line, once per run; seed 2 drives 5.5 km in 216 s, over three minutes.
const Recorded& recorded() {
  static const Recorded kept = [] {
    Recorded r;
    std::string pattern = (std::filesystem::temp_directory_path() / "nearmiss-bench-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      r.error = "mkdtemp failed";
      return r;
    }
    const std::filesystem::path file = std::filesystem::path(pattern) / "race.nmr";
    CLI::App cli;
    const nm::app::AppOptions options{.seed = 2, .dataDir = pattern, .lang = "en"};
    nm::app::addRaceCommand(cli, options);
    std::vector<std::string> args = {"nearmiss", "race", "--mode", "one-way", "--distance", "7000", "--record",
                                     file.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream quiet;
    auto* out = std::cout.rdbuf(quiet.rdbuf());
    try {
      cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Error&) {
      r.error = "the race could not be recorded";
    }
    std::cout.rdbuf(out);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(pattern);
    nm::replay::DecodeResult decoded = nm::replay::decodeReplay(bytes);
    if (!decoded) {
      if (r.error.empty()) r.error = decoded.error();
      return r;
    }
    r.replay = std::move(decoded).value();
    r.bytes = bytes.size();
    return r;
  }();
  return kept;
}

void BM_ReplayThreeMinuteRace(benchmark::State& state) {
  nm::setLogErrorsToStderr(false);
  const Recorded& race = recorded();
  if (!race.error.empty()) {
    state.SkipWithError(race.error.c_str());
    return;
  }
  const double raceSeconds = static_cast<double>(race.replay.drive.inputs.size()) * kStepSeconds;
  if (raceSeconds < kThreeMinutes) {
    state.SkipWithError("the recorded race is shorter than three minutes");
    return;
  }
  for (auto _ : state) {
    const nm::app::ReplayVerdict verdict = nm::app::verifyReplay(race.replay);
    if (verdict.kind != nm::app::ReplayVerdict::Kind::Matches) {
      state.SkipWithError(("the replay did not match: " + verdict.reason).c_str());
      return;
    }
  }
  // Race seconds re-driven per wall second: the real-time factor.
  state.counters["race s/wall s"] = benchmark::Counter(raceSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["race s"] = raceSeconds;
  state.counters["file KB"] = static_cast<double>(race.bytes) / 1024;
}
BENCHMARK(BM_ReplayThreeMinuteRace)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
