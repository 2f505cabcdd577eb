#pragma once
// The engine's advertising bridge: one per engine, serviced at the start of every frame so that rewarded
// answers reach the game from the frame loop.

#include "platform/adbridge/ad_bridge.h"
#include "platform/core/engine.h"

namespace nm {

class AdBridgeSystem final : public EngineSystem {
public:
  // The engine's bridge, made on first use.
  static AdBridge& of(Engine& engine);

  void frameStarted(Engine&) override { bridge_.service(); }
  AdBridge& bridge() { return bridge_; }

private:
  AdBridge bridge_;
};

}  // namespace nm
