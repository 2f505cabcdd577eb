#pragma once
// The render phase: has every active and enabled camera render, lowest depth first.

#include "platform/core/engine.h"

namespace nm {

class RenderSystem final : public EngineSystem {
public:
  // The engine's render system, added on first use.
  static RenderSystem& of(Engine& engine);

  void render(Engine& engine) override;
};

}  // namespace nm
