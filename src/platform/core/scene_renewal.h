#pragma once
// Systems that must not carry one scene's history into the next. A system keeps state that shapes what
// it does (a physics world hands out its slots in the order earlier objects left them), so a scene
// played after others would not run as it runs first. At every scene load, once the old scene's objects
// are gone and before the new scene is built, the engine offers each system to the renewals; the first
// that answers with a fresh system has it take the old one's place, in the same order of systems.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"

namespace nm {

class Engine;

// A fresh system in place of `system`, or null to keep it.
using SystemRenewal = std::unique_ptr<EngineSystem> (*)(Engine& engine, EngineSystem& system);

// For the whole process; asking again for the same renewal changes nothing.
inline std::vector<SystemRenewal>& sceneRenewals() {
  static std::vector<SystemRenewal> renewals;
  return renewals;
}

inline void renewAtSceneLoads(SystemRenewal renewal) {
  auto& renewals = sceneRenewals();
  if (std::find(renewals.begin(), renewals.end(), renewal) == renewals.end()) renewals.push_back(renewal);
}

}  // namespace nm
