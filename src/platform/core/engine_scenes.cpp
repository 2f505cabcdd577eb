// Loading scenes: the swap always happens at the end of a frame.

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_renewal.h"

namespace nm {

namespace {
// An asynchronous load reports progress over this many frames before it swaps.
constexpr int kAsyncLoadFrames = 2;
}  // namespace

void Engine::loadScene(int buildIndex) {
  if (!scenes_.contains(buildIndex)) {
    logError("no scene with build number " + std::to_string(buildIndex));
    return;
  }
  pendingScene_ = buildIndex;
}

void Engine::loadScene(std::string_view name) {
  if (auto index = scenes_.buildIndexOf(name)) {
    loadScene(*index);
  } else {
    logError("no scene named \"" + std::string(name) + "\"");
  }
}

std::shared_ptr<const AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
  auto load = std::make_shared<AsyncLoad>();
  load->buildIndex = buildIndex;
  if (!scenes_.contains(buildIndex)) {
    logError("no scene with build number " + std::to_string(buildIndex));
    load->done = true;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

void Engine::advanceAsyncLoads() {
  if (asyncLoads_.empty()) return;
  // The loads progress together; the latest request decides the scene that is swapped in.
  if (++asyncFrames_ < kAsyncLoadFrames) {
    for (auto& l : asyncLoads_) l->progress = 0.9f * static_cast<float>(asyncFrames_) / kAsyncLoadFrames;
    return;
  }
  asyncFrames_ = 0;
  std::vector<std::shared_ptr<AsyncLoad>> loads;
  loads.swap(asyncLoads_);
  swapScene(loads.back()->buildIndex);
  for (auto& l : loads) {
    l->progress = 1;
    l->done = true;
  }
}

namespace {

void renewSystems(Engine& engine, std::vector<std::unique_ptr<EngineSystem>>& systems) {
  for (auto& system : systems) {
    for (const SystemRenewal renewal : sceneRenewals()) {
      if (auto fresh = renewal(engine, *system)) {
        system = std::move(fresh);
        break;
      }
    }
  }
}

}  // namespace

void Engine::swapScene(int buildIndex) {
  const SceneRegistry::Entry* entry = scenes_.entry(buildIndex);
  if (!entry) return;
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) {
    if (root->residence() == Residence::Scene && SlotTable::resolve(SlotTable::refOf(*root))) destroyNow(*root);
  }
  purgeDead();
  renewSystems(*this, systems_);
  systemByType_.clear();  // it may name a system that was renewed
  sceneName_ = entry->name;
  sceneBuildIndex_ = buildIndex;
  levelLoadTime_ = time_;
  const SceneBuilder builder = entry->builder;  // the builder may register scenes
  SceneBuild build(*this);
  guarded(nullptr, "building scene \"" + sceneName_ + "\"", [&] { builder(*this); });
}

}  // namespace nm
