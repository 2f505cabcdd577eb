#pragma once
// What one simulated player went through, and the partial result of a run or shard: the records the
// report is computed from. Both go to JSON and back unchanged, so that workers, shards and merges hand
// them on losslessly.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nm::app::sim {

// Where coins come from, in the order the report lists them.
inline const std::vector<std::string>& incomeSources() {
  static const std::vector<std::string> kSources = {"distance", "near misses", "high speed", "oncoming",
                                                    "mission bonuses", "wheel", "videos", "doubles"};
  return kSources;
}

// The player's state after an action, at a moment of play time.
struct Sample {
  double seconds = 0;  // play time since the first launch
  std::int64_t earned = 0;  // coins earned so far, from every source
  int balance = 0;
  int level = 0;
  int career = 0;  // missions completed
};

struct PlayerResult {
  int index = 0;
  std::string skill;
  double playSeconds = 0;
  int races = 0;
  int failedRaces = 0;  // races that did not reach their results screen
  std::map<std::string, int> failures;  // why, by count
  std::map<std::string, int> racesByKind;  // mode name or "career"
  std::map<std::string, std::int64_t> income;    // by source
  std::map<std::string, std::int64_t> spending;  // cars, upgrades, paint, tokens
  std::vector<std::optional<double>> carAffordable;  // by showroom index: play seconds, none if never
  std::vector<std::optional<double>> carBought;
  std::vector<std::optional<double>> missionWon;  // by mission index
  std::vector<Sample> samples;
  std::map<std::string, int> unavailable;  // action (button) -> attempts skipped
  double cpuSeconds = 0;  // what the player cost; not part of the report's figures
};

nlohmann::json toJson(const PlayerResult& player);
PlayerResult playerFromJson(const nlohmann::json& json);

// The inputs every part of a run must share, so that merged shards equal one run.
struct RunConfig {
  int players = 0;
  int sessions = 0;
  double sessionMinutes = 0;
  std::uint64_t seed = 0;
  nlohmann::json policy;  // the policy file's content
  std::vector<std::string> carNames;
  std::vector<int> carPrices;
  std::vector<bool> coinCars;
};

nlohmann::json toJson(const RunConfig& config);
RunConfig configFromJson(const nlohmann::json& json);

struct PartialResult {
  RunConfig config;
  std::vector<PlayerResult> players{};  // ascending index
};

// Throws std::runtime_error naming the file.
void writePartial(const PartialResult& partial, const std::filesystem::path& file);
PartialResult readPartial(const std::filesystem::path& file);

// Combines partial results of the same run; throws when their inputs differ or players are missing or
// repeated.
PartialResult mergePartials(std::vector<PartialResult> parts);

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

}  // namespace nm::app::sim
