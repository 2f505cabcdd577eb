#pragma once
// Records every race played in the window, so that the finished ones are kept as replays, and puts the
// ghost of the best kept race of the same mode and scene beside the player.
//
// A kept race must drive again as it was played: each time the menu opens, the engine's generator restarts
// from a fresh seed, which the race's replay names, and the stored settings are taken when the race scene
// has loaded. An online room's race starts from the seed the room names instead, which the lobby's
// countdown sets (online/online_system.h). A replay drives again from its seed through the same menu
// (nearmiss replay). A race restarted from the pause menu has its ghost but is not kept: it did not start
// from the menu.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/settings/settings_store.h"
#include "replay/input_recorder.h"
#include "replay/replay.h"

namespace nm {
class DV_CarController;
class GameObject;
}  // namespace nm

namespace nm::app {

struct RaceOutcome;
class ScoreUploads;

class RaceKeeper final : public EngineSystem {
public:
  RaceKeeper(std::filesystem::path dataDir, ScoreUploads& uploads) : dataDir_(std::move(dataDir)), uploads_(uploads) {}

  void frameStarted(Engine& engine) override;
  void frameEnded(Engine& engine) override;

  // The race being recorded has ended and waits for its results.
  bool raceOver() const;
  // Hands the recorded race with the results on (finished_race.h); a race whose results were not revealed
  // is not kept.
  void finish(const RaceOutcome& outcome);

private:
  void startRace(Engine& engine);
  void record(const Engine& engine, const GameObject& car, DV_CarController& controller);

  std::filesystem::path dataDir_;
  ScoreUploads& uploads_;
  int lastScene_ = -1;
  double loadedAt_ = -1;   // when the scene was loaded, on the game clock
  bool fromMenu_ = false;  // the race scene was loaded from the menu, not restarted
  std::uint32_t seed_ = 0;
  bool started_ = false;   // this race scene's car has been seen
  Handle<replay::InputRecorder> recorder_;
  std::optional<replay::Replay> race_;
};

}  // namespace nm::app
