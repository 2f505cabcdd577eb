#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace nm {

RenderSystem& RenderSystem::of(Engine& engine) {
  if (auto* system = engine.system<RenderSystem>()) return *system;
  return engine.addSystem<RenderSystem>();
}

void RenderSystem::render(Engine& engine) {
  std::vector<Camera*> cameras = engine.findObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  for (Camera* camera : cameras) engine.guarded(camera, "render", [&] { camera->render(); });
}

}  // namespace nm
