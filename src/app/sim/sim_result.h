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

// Where coins come from, in the order the report lists them; a balance change of any other cause follows.
inline const std::vector<std::string>& incomeSources() {
  static const std::vector<std::string> kSources = {"distance", "near misses", "high speed", "oncoming",
                                                    "mission bonuses", "wheel", "videos", "doubles"};
  return kSources;
}

// What the report counts of the advertising bridge, in its order: placement ads shown, then rewarded
// placements granted by kind.
inline const std::vector<std::string>& adKinds() {
  static const std::vector<std::string> kKinds = {"placements shown", "coin videos", "token videos",
                                                  "double videos",    "car offers",  "car packs",
                                                  "ad-free"};
  return kKinds;
}

// Where play time goes.
inline const std::vector<std::string>& activities() {
  static const std::vector<std::string> kActivities = {"racing", "spinning", "videos", "menus"};
  return kActivities;
}

// The player's state after an action, at a moment of play time.
struct Sample {
  double seconds = 0;  // play time since the first launch
  std::int64_t earned = 0;  // coins earned so far, from every source
  int balance = 0;
  int level = 0;
  int career = 0;  // missions completed
};

// One career mission as a player went through it.
struct MissionRecord {
  int attempts = 0;
  int wins = 0;
  std::optional<double> won;  // play seconds of the first win
};

struct PlayerResult {
  int index = 0;
  std::string skill;
  double playSeconds = 0;
  std::vector<double> sessionStarts;  // play seconds at which each session began
  int races = 0;
  int failedRaces = 0;  // races that did not reach their results screen
  int sideSteps = 0;    // times a stalled car was steered into the next lane (sim_unstick.h)
  std::map<std::string, int> failures;  // why, by count
  std::map<std::string, int> racesByKind;  // mode name or "career"
  // Every balance change by cause: rises as income, falls as spending. The balance read from the game at
  // the start and the end must equal startBalance + income - spending (ledgerError).
  std::int64_t startBalance = 0;
  std::int64_t finalBalance = 0;
  std::map<std::string, std::int64_t> income;
  std::map<std::string, std::int64_t> spending;
  std::vector<std::optional<double>> carAffordable;  // by showroom index: play seconds, none if never
  std::vector<std::optional<double>> carBought;
  std::vector<MissionRecord> missions;  // by mission index
  std::vector<std::map<std::string, int>> adsBySession;  // adKinds() counts
  std::map<std::string, double> activitySeconds;        // activities()
  std::optional<double> fullyUpgraded;                  // play seconds until the raced car had every upgrade
  double nothingToBuySeconds = 0;                       // play time with every policy purchase done
  std::vector<Sample> samples;
  std::map<std::string, int> unavailable;  // action (button) -> attempts skipped
  double cpuSeconds = 0;  // what the player cost; not part of the report's figures
};

nlohmann::json toJson(const PlayerResult& player);
PlayerResult playerFromJson(const nlohmann::json& json);

// Why the player's ledger does not balance, or none when it does.
std::optional<std::string> ledgerError(const PlayerResult& player);
// The session (1-based) under way at a moment of play time.
int sessionAt(const PlayerResult& player, double seconds);

// The inputs every part of a run must share, so that merged shards equal one run.
struct RunConfig {
  int players = 0;
  int sessions = 0;
  double sessionMinutes = 0;
  std::uint64_t seed = 0;
  std::string contentHash;  // of the content folder the players played
  std::string build;        // the executable's build id
  nlohmann::json policy;    // the policy file's content
  std::vector<std::string> carNames;
  std::vector<int> carPrices;
  std::vector<bool> coinCars;
  std::vector<std::string> missionTypes;  // by mission index: "TIME ATTACK", "ESCAPE", "COMBO"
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

// Combines partial results of the same run; throws when they come from other content or another build,
// their inputs differ, or players are missing or repeated.
PartialResult mergePartials(std::vector<PartialResult> parts);

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

}  // namespace nm::app::sim
