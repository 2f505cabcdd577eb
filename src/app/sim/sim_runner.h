#pragma once
// Runs the players of a run or shard side by side. The engine keeps process-wide state (the stored
// settings, the random generator, the catalogues), so parallel players are separate processes: the
// executable runs itself as a hidden worker per player. One job plays them in this process, one after
// the other.

#include <sys/types.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim_player.h"
#include "sim_result.h"

namespace nm::app::sim {

struct Shard {
  int index = 1;  // 1-based
  int count = 1;
};

// "K/N" with 1 <= K <= N; none otherwise.
std::optional<Shard> parseShard(std::string_view text);
// The players of a shard: every index i with i % count == index - 1.
std::vector<int> shardPlayers(int players, const Shard& shard);

struct RunPlan {
  RunConfig config;
  std::filesystem::path policyFile;
  Shard shard;
  int jobs = 1;
  std::filesystem::path workDir;     // scratch: data folders, worker results and logs
  std::filesystem::path executable;  // the worker; empty plays in this process whatever jobs says
};

struct RunStats {
  double wallSeconds = 0;
  double playSeconds = 0;
  double cpuSeconds = 0;  // the players' own, summed
};

// Plays the shard's players and returns their records by ascending index; progress (players done,
// simulated hours, ETA) goes to progress when it is a terminal. Throws std::runtime_error when a player
// cannot be played.
std::vector<PlayerResult> runPlayers(const RunPlan& plan, const Policy& policy, std::ostream& progress,
                                     bool progressIsTerminal, RunStats& stats);

// Starts a child process with args (args[0] the executable), extra "NAME=value" entries ahead of this
// process's environment, stdin and stdout on /dev/null and stderr into log. Throws when it cannot start.
pid_t spawnChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                 const std::filesystem::path& log);
// Its exit status, -1 when it did not exit normally.
int waitChild(pid_t child);

// The cores this process may run on (its affinity mask, so that `taskset` limits it too); at least 1.
int usableCores();
// A new scratch folder name-XXXXXX for a run's data folders and worker files: under $TMPDIR when set, else
// in memory (/dev/shm) where there is one, since the stored settings sync their commits. Throws when it
// cannot be made.
std::filesystem::path makeScratchFolder(std::string_view name);

// The hidden worker's job: one player into one result file.
void runWorker(const PlayerPlan& plan, const std::filesystem::path& policyFile, const std::filesystem::path& dataDir,
               const std::filesystem::path& resultFile);

}  // namespace nm::app::sim
