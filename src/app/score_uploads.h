#pragma once
// Uploads the races finished in the window to the leaderboard beside the stored room service, when one
// is configured ("ServerAddress"). An upload waits for the service to drive the race again, so it runs off
// the frame loop; its verdict is logged on the engine's thread at the next frame.

#include <future>
#include <vector>

#include "leaderboard/score_upload.h"
#include "platform/core/engine_system.h"
#include "replay/replay.h"

namespace nm::app {

class ScoreUploads final : public EngineSystem {
public:
  // Sends the race when a leaderboard is configured and the profile names the signed-in player.
  void upload(const replay::Replay& race);

  void frameStarted(Engine& engine) override;

private:
  // A future of std::async waits for its upload when destroyed, so a quit waits at most one upload's wait.
  std::vector<std::future<leaderboard::UploadAnswer>> pending_;
};

}  // namespace nm::app
