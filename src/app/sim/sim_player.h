#pragma once
// One simulated player: a new installation in its own data folder, played for a number of sessions
// through the real menu and race scenes, its choices made by the policy and carried out by pressing
// buttons. Uses the process-wide engine singletons (the stored settings, the random generator), so one
// player at a time per process.

#include <filesystem>

#include "sim_policy.h"
#include "sim_result.h"

namespace nm::app::sim {

struct PlayerPlan {
  int index = 0;
  int sessions = 1;
  double sessionMinutes = 10;  // game time; the race under way when it runs out is finished
  std::uint64_t seed = 0;      // the run's
};

// dataDir must be an empty folder the caller owns.
PlayerResult simulatePlayer(const PlayerPlan& plan, const Policy& policy, const std::filesystem::path& dataDir);

// What the players play, as the report names it: the content's hash and the build, the catalogue's display
// names, coin prices and which cars coins buy, and each career mission's type. Throws std::runtime_error
// when the menu does not start.
void describeContent(RunConfig& config, const std::filesystem::path& scratchDir);

}  // namespace nm::app::sim
