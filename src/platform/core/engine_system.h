#pragma once
// A platform service driven by the frame loop at fixed points. The engine owns its systems; the order of
// the points within a frame is written down in engine.h.

namespace nm {

class Engine;

class EngineSystem {
public:
  virtual ~EngineSystem() = default;

  // Before pending first starts: read input, deliver network callbacks.
  virtual void frameStarted(Engine&) {}
  // Once per fixed physics step, after the components' physics-step callbacks: simulate, dispatch contacts.
  virtual void physicsStep(Engine&, float /*stepSeconds*/) {}
  // After the every-frame callbacks, before due routines: tweens, audio playback.
  virtual void updatesDone(Engine&) {}
  // After late steps, before the after-render callbacks: cameras and image effects.
  virtual void render(Engine&) {}
  // Last thing in a frame, after deferred destroys and scene swaps: commit stored settings.
  virtual void frameEnded(Engine&) {}
};

}  // namespace nm
