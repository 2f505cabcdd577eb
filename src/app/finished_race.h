#pragma once
// Where a race the player finished in the window goes: the one place that hands it on.

#include <filesystem>

#include "replay/replay.h"

namespace nm::app {

class ScoreUploads;

// Keeps the race in the data folder's replays/ (replay/replay_library.h) and uploads it to the leaderboard
// when one is configured. A failure (a full or read-only disk) is logged as an error; the game goes on.
void raceFinished(const std::filesystem::path& dataDir, const replay::Replay& race, ScoreUploads& uploads);

// The data folder's kept races.
std::filesystem::path replaysFolder(const std::filesystem::path& dataDir);

}  // namespace nm::app
