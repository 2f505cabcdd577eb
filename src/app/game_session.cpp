/*
 * Builds a playable engine on top of the installation's writable settings and takes both down in
 * the opposite order. The constructor opens the log and the store, installs the store behind
 * Prefs, and only then creates the engine. The destructor ends the engine first, detaches Prefs
 * and makes the final commit.
 */
#include "game_session.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>

#include "ad_play.h"
#include "foundation/localization.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_renewal.h"
#include "platform/physics/physics_world.h"
#include "platform/core/random.h"
#include "platform/settings/prefs.h"
#include "platform/settings/settings_commit_system.h"
#include "platform/social/social_system.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {

// Process-wide, since it is read after the session that set it is gone; nothing resets it.
bool writesLost = false;

// An explicit seed wins, even 0; otherwise the clock's tick count is cut to its low 32 bits.
std::uint32_t seedOf(const AppOptions& options) {
  if (options.seed) return *options.seed;
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

WritableSettings openOrExit(const std::filesystem::path& dataDir) {
  try {
    return openWritableInstallationSettings(dataDir);
  } catch (const SettingsError& error) {
    std::cout.flush();
    std::cerr << "nearmiss: " << error.what() << std::endl;
    throw CLI::RuntimeError(1);
  }
}

// Objects kept across loads stay in the world they are in.
std::unique_ptr<EngineSystem> freshPhysics(Engine& engine, EngineSystem& system) {
  // Null for a system that is no PhysicsWorld, or for a world that still holds a body or a
  // collider.
  const auto* world = dynamic_cast<const PhysicsWorld*>(&system);
  if (!world || world->bodyCount() > 0 || world->colliderCount() > 0) return nullptr;
  return std::make_unique<PhysicsWorld>(engine);
}

}  // namespace

void freshPhysicsAtSceneLoads() { renewAtSceneLoads(&freshPhysics); }

GameSession::GameSession(const AppOptions& options)
    : log_(options.log.empty() ? nullptr : std::make_unique<LogFile>(options.log)),
      settings_(openOrExit(resolveDataDir(options))) {
  // Must precede the language write below, which goes through Prefs.
  Prefs::install(settings_.store.get());
  if (!options.lang.empty()) Prefs::setInt(kLanguageKey, options.lang == "en" ? 1 : 0);
  Random::seed(seedOf(options));
  SocialSystem::setDefaultProfileFolder(resolveDataDir(options) / "profile");
  freshPhysicsAtSceneLoads();
  engine_.emplace();
  engine_->addSystem<SettingsCommitSystem>();
  AdBridgeSystem::of(*engine_).setPolicy(rewardPolicyOf(options));
  registerScenes(*engine_);
}

GameSession::~GameSession() {
  // The engine may still write while it is torn down, so it goes before Prefs is detached and the
  // store committed.
  engine_.reset();
  Prefs::install(nullptr);
  try {
    // What the run left to a lazy flush is flushed before the process ends.
    settings_.store->requireDurableCommit();
    settings_.store->commit();
  } catch (const SettingsError& error) {
    // A destructor must not throw, so the failure is kept in this flag for lostWrites().
    writesLost = true;
    settings_.store->abandonPendingWrites();
    std::cout.flush();
    std::cerr << "nearmiss: the last changes were not saved: " << error.what() << std::endl;
  }
}

bool GameSession::lostWrites() { return writesLost; }

}  // namespace nm::app
