#pragma once
// A running game: the engine with the installation's stored settings, the platform systems and the
// scenes registered, as every playing command needs it. The session is the data folder's one writer for
// its whole life. Writes are committed at the end of each frame and once more, flushed to the disk, when
// the session ends.

#include <memory>
#include <optional>

#include "app_options.h"
#include "log_file.h"
#include "platform/core/engine.h"
#include "platform/settings/installation_settings.h"

namespace nm::app {

// Every scene load of this process's engines makes the physics world afresh (platform/core/scene_renewal.h),
// so that a race played after others in one engine runs as a replay of it runs in a new engine.
void freshPhysicsAtSceneLoads();

class GameSession {
public:
  // A store that cannot be locked, opened or read is one line on stderr and CLI::RuntimeError(1), so
  // every command ends cleanly with exit status 1 ("another Near Miss is using DIR" for a second writer).
  explicit GameSession(const AppOptions& options);
  // A last commit that fails is reported on stderr; lostWrites() then holds and the process exits 1.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Engine& engine() { return *engine_; }

  // True once a session of this process ended with writes it could not commit.
  static bool lostWrites();

private:
  std::unique_ptr<LogFile> log_;  // --log, for the whole session; opened before the store is locked
  WritableSettings settings_;
  std::optional<Engine> engine_;  // torn down before the store, whose last writes it may make
};

}  // namespace nm::app
