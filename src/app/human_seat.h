#pragma once
// Puts a person at the wheel of every race's player car that has no driver yet, for the window: the race
// scene spawns its car without one, and the headless commands seat the autopilot or a recorded script.

#include <functional>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace nm::app {

class HumanSeat final : public EngineSystem {
public:
  // The screen's size in pixels now, that touch positions are read against: asked every frame, so that
  // a resized or fullscreen window is followed.
  using ScreenSize = std::function<Vector2()>;
  explicit HumanSeat(ScreenSize screenSize) : screenSize_(std::move(screenSize)) {}

  void frameStarted(Engine& engine) override;

private:
  ScreenSize screenSize_;
};

}  // namespace nm::app
