#include "game_session.h"

#include <chrono>

#include "ad_play.h"
#include "platform/adbridge/ad_bridge_system.h"
#include "foundation/localization.h"
#include "platform/core/random.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/prefs.h"
#include "platform/settings/settings_commit_system.h"
#include "platform/social/social_system.h"
#include "scenes/scenes.h"

namespace nm::app {

namespace {
std::uint32_t seedOf(const AppOptions& options) {
  if (options.seed) return *options.seed;
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

GameSession::GameSession(const AppOptions& options) : store_(openInstallationSettings(resolveDataDir(options))) {
  Prefs::install(store_.get());
  if (!options.lang.empty()) Prefs::setInt(kLanguageKey, options.lang == "en" ? 1 : 0);
  Random::seed(seedOf(options));
  SocialSystem::setDefaultProfileFolder(resolveDataDir(options) / "profile");
  engine_.emplace();
  engine_->addSystem<SettingsCommitSystem>();
  AdBridgeSystem::of(*engine_).setPolicy(rewardPolicyOf(options));
  registerScenes(*engine_);
}

GameSession::~GameSession() {
  engine_.reset();
  Prefs::commit();
  Prefs::install(nullptr);
}

}  // namespace nm::app
