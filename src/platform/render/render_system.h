#pragma once
// The render phase: has every active and enabled camera render, lowest depth first. Nothing is
// searched or allocated per frame.

#include <vector>

#include "platform/core/engine.h"

namespace nm {

class Camera;

class RenderSystem final : public EngineSystem {
public:
  // The engine's render system, added on first use.
  static RenderSystem& of(Engine& engine);

  // Cameras join while they are active and enabled.
  void add(Camera& camera);
  void remove(Camera& camera);

  void render(Engine& engine) override;

private:
  std::vector<Camera*> cameras_;  // in depth order, stable by joining order
};

}  // namespace nm
