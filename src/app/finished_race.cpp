/*
 * Writes a finished race to the replays folder, then passes the same race to the uploader.
 */
#include "finished_race.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "replay/replay_library.h"
#include "score_uploads.h"

namespace nm::app {

std::filesystem::path replaysFolder(const std::filesystem::path& dataDir) { return dataDir / "replays"; }

void raceFinished(const std::filesystem::path& dataDir, const replay::Replay& race, ScoreUploads& uploads) {
  std::string failure;
  try {
    // A returned message and a thrown exception end in one string; empty means the race was kept.
    failure = replay::keepRace(replaysFolder(dataDir), race);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) logError("the race was not kept as a replay: " + failure);
  // Runs even when keeping failed.
  uploads.upload(race);
}

}  // namespace nm::app
