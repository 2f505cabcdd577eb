// The whole `race` command in this process, as the executable runs it but for loading the executable:
// a new data folder on the disk (the store made, opened and closed with every flush it makes), the menu,
// a 20 km one-way race on the autopilot and the results. Race seconds per wall second of all of it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"

namespace {

// The seed the process figure is reported for: its race ends in a crash at about 4 km (139 s of race).
constexpr std::uint32_t kSeed = 1;

std::filesystem::path newFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nearmiss-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_RaceCommand20km(benchmark::State& state) {
  for (auto _ : state) {
    const std::filesystem::path folder = newFolder();
    CLI::App cli;
    const nm::app::AppOptions options{.seed = kSeed, .dataDir = folder.string()};
    nm::app::addRaceCommand(cli, options);
    std::vector<std::string> args = {"nearmiss", "race", "--mode", "one-way", "--distance", "20000", "--json"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out;
    auto* console = std::cout.rdbuf(out.rdbuf());
    const auto wallStart = std::chrono::steady_clock::now();
    bool failed = false;
    try {
      cli.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Error&) {
      failed = true;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::cout.rdbuf(console);
    std::filesystem::remove_all(folder);
    if (failed) {
      state.SkipWithError("the race command failed");
      return;
    }
    const nlohmann::json result = nlohmann::json::parse(out.str());
    state.counters["race s/wall s"] = result.at("raceSeconds").get<double>() / wall;
    state.counters["km"] = result.at("km").get<double>();
  }
}
BENCHMARK(BM_RaceCommand20km)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
