#pragma once
// The clock of the current engine, for game code: Time::deltaTime() and friends. Inside fixedUpdate the
// frame delta is the physics step.

#include <cstdint>

#include "platform/core/engine.h"

namespace nm::Time {

inline float deltaTime() { return Engine::current().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
inline float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
// Scaled seconds since the engine started.
inline float time() { return static_cast<float>(Engine::current().time()); }
inline float timeSinceLevelLoad() { return static_cast<float>(Engine::current().timeSinceLevelLoad()); }
inline float realtimeSinceStartup() { return static_cast<float>(Engine::current().realtimeSinceStartup()); }
inline float timeScale() { return Engine::current().timeScale(); }
inline void setTimeScale(float scale) { Engine::current().setTimeScale(scale); }
inline std::uint64_t frameCount() { return Engine::current().frameCount(); }

}  // namespace nm::Time
