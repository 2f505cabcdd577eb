#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace nm {

RenderSystem& RenderSystem::of(Engine& engine) {
  if (auto* system = engine.system<RenderSystem>()) return *system;
  return engine.addSystem<RenderSystem>();
}

void RenderSystem::add(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void RenderSystem::remove(Camera& camera) { std::erase(cameras_, &camera); }

void RenderSystem::render(Engine& engine) {
  // A camera's depth may change at any time. The list is short and almost always sorted: an insertion
  // sort keeps the joining order among equal depths and, unlike std::stable_sort, allocates nothing.
  for (std::size_t i = 1; i < cameras_.size(); ++i) {
    for (std::size_t j = i; j > 0 && cameras_[j]->depth() < cameras_[j - 1]->depth(); --j) {
      std::swap(cameras_[j], cameras_[j - 1]);
    }
  }
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    Camera* camera = cameras_[i];
    engine.guarded(camera, "render", [&] { camera->render(); });
  }
}

}  // namespace nm
