#pragma once
// The engine's sign-in service: one per engine, serviced at the start of every frame so that answers
// reach the game from the frame loop.

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/social/social_service.h"

namespace nm {

class SocialSystem final : public EngineSystem {
public:
  explicit SocialSystem(std::filesystem::path profileFolder) : service_(std::move(profileFolder)) {}

  // The engine's service, made on first use over defaultProfileFolder().
  static SocialService& of(Engine& engine);
  // Where a service made on first use reads the player's profile; the app sets it from its data folder.
  static void setDefaultProfileFolder(std::filesystem::path folder);
  static const std::filesystem::path& defaultProfileFolder();

  void frameStarted(Engine&) override { service_.service(); }
  SocialService& service() { return service_; }

private:
  SocialService service_;
};

}  // namespace nm
