// The frame loop; the order of its phases is written down in engine.h.

#include <algorithm>
#include <thread>

#include "platform/core/engine.h"

namespace nm {

template <void (Component::*Callback)()>
void Engine::dispatch(std::vector<Component*>& list, std::string_view what) {
  // Components added during the loop are appended and wait for the next pass.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->activeAndEnabled_ || c->destroyPending_) continue;
    try {
      (c->*Callback)();
    } catch (...) {
      logFailure(c, what, std::current_exception());
    }
  }
}

template <class F>
void Engine::forEachSystem(std::string_view what, F&& f) {
  // By index: a system may be added from inside a callback (made on first use); it joins from the next point.
  const std::size_t count = systems_.size();
  for (std::size_t i = 0; i < count; ++i) {
    EngineSystem& system = *systems_[i];
    guarded(nullptr, what, [&] { f(system); });
  }
}

void Engine::step(float frameSeconds) {
  if (frameSeconds < 0) frameSeconds = 0;
  ++frameCount_;
  unscaledDeltaTime_ = frameSeconds;
  realtime_ += frameSeconds;
  deltaTime_ = std::min(frameSeconds, kMaximumDeltaTime) * timeScale_;
  time_ += deltaTime_;

  forEachSystem("frameStarted", [&](EngineSystem& s) { s.frameStarted(*this); });
  runStarts();
  runPhysicsSteps();
  dispatch<&Component::update>(updateList_, "update");
  forEachSystem("updatesDone", [&](EngineSystem& s) { s.updatesDone(*this); });
  runRoutines();
  runInvokes();
  dispatch<&Component::lateUpdate>(lateList_, "lateUpdate");
  forEachSystem("render", [&](EngineSystem& s) { s.render(*this); });
  dispatch<&Component::afterRender>(renderList_, "afterRender");
  endOfFrame();
  forEachSystem("frameEnded", [&](EngineSystem& s) { s.frameEnded(*this); });
}

void Engine::runPhysicsSteps() {
  fixedAccumulator_ += deltaTime_;
  // A tiny tolerance so that frames of exactly 0.02 s step once each despite rounding.
  while (fixedAccumulator_ >= kFixedDeltaTime - 1e-6f) {
    fixedAccumulator_ -= kFixedDeltaTime;
    inFixedStep_ = true;
    dispatch<&Component::fixedUpdate>(fixedList_, "fixedUpdate");
    forEachSystem("physicsStep", [&](EngineSystem& s) { s.physicsStep(*this, kFixedDeltaTime); });
    inFixedStep_ = false;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::realtimeFrame(std::chrono::steady_clock::time_point& last) {
  using Clock = std::chrono::steady_clock;
  if (targetFrameRate_ > 0) {
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate_));
    std::this_thread::sleep_until(last + frame);
  }
  const auto now = Clock::now();
  const float seconds = std::chrono::duration<float>(now - last).count();
  last = now;
  step(seconds);
}

}  // namespace nm
