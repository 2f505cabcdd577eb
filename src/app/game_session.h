#pragma once
// A running game: the engine with the installation's stored settings, the platform systems and the
// scenes registered, as every playing command needs it. Writes are committed at the end of each frame
// and once more when the session ends.

#include <memory>
#include <optional>

#include "app_options.h"
#include "platform/core/engine.h"
#include "platform/settings/sqlite_settings_store.h"

namespace nm::app {

class GameSession {
public:
  explicit GameSession(const AppOptions& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Engine& engine() { return *engine_; }

private:
  std::unique_ptr<SqliteSettingsStore> store_;
  std::optional<Engine> engine_;  // torn down before the store, whose last writes it may make
};

}  // namespace nm::app
