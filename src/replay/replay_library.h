#pragma once
// The data folder's kept races: each finished race is written as a numbered replay file, and the folder
// keeps the best race of every mode and scene plus the most recent ones; the rest are deleted.
//
// Files are written beside their name, flushed to the disk and renamed into place, so that a crash or a
// full disk never leaves half a replay under a kept name. Files of the folder that are not replays of this
// library, or that do not decode, are neither read as races nor deleted.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"

namespace nm::replay {

inline constexpr std::size_t kRecentRacesKept = 20;
inline constexpr std::string_view kReplayExtension = ".nmreplay";

// What retention needs to know of one kept race.
struct KeptRace {
  std::filesystem::path file;
  std::uint64_t number = 0;  // the order races were kept in
  int mode = -1;             // the stored mode index; -1 when the replay names none
  int scene = 0;
  float points = 0;
  std::size_t steps = 0;
};

// Better means more points; of equal points the shorter drive, then the earlier one.
bool betterRace(const KeptRace& a, const KeptRace& b);
// The files of `races` that retention deletes: all but the best of each mode and scene and the last
// kRecentRacesKept by number.
std::vector<std::filesystem::path> racesToDelete(const std::vector<KeptRace>& races);

// The folder's kept races that decode, by number; none when the folder is missing.
std::vector<KeptRace> keptRaces(const std::filesystem::path& folder);
// The best kept race of a mode and scene.
std::optional<Replay> bestRace(const std::filesystem::path& folder, int mode, int scene);

// Writes the race as the folder's next file (making the folder when missing), then deletes what retention
// no longer keeps. Empty on success, else what failed, in words; the folder's kept races stay whole.
std::string keepRace(const std::filesystem::path& folder, const Replay& race);

// The stored mode index of a replay's set-up; -1 when it names none.
int modeOf(const Replay& race);

}  // namespace nm::replay
