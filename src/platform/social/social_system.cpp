/*
 * Finds or creates an engine's sign-in service and holds the process-wide default folder, which is
 * copied when a service is created, so changing it later leaves existing services on their old
 * folder.
 */
#include "platform/social/social_system.h"

namespace nm {

namespace {
std::filesystem::path& defaultFolder() {
  static std::filesystem::path folder = "profile";
  return folder;
}
}  // namespace

SocialService& SocialSystem::of(Engine& engine) {
  if (auto* system = engine.system<SocialSystem>()) return system->service();
  return engine.addSystem<SocialSystem>(defaultFolder()).service();
}

void SocialSystem::setDefaultProfileFolder(std::filesystem::path folder) { defaultFolder() = std::move(folder); }

const std::filesystem::path& SocialSystem::defaultProfileFolder() { return defaultFolder(); }

}  // namespace nm
