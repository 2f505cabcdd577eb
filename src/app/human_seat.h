#pragma once
// Puts a person at the wheel of every race's player car that has no driver yet, for the window: the race
// scene spawns its car without one, and the headless commands seat the autopilot or a recorded script.

#include "platform/core/engine_system.h"

namespace nm::app {

class HumanSeat final : public EngineSystem {
public:
  // Screen size in pixels that touch positions are read against.
  HumanSeat(float width, float height) : width_(width), height_(height) {}

  void frameStarted(Engine& engine) override;

private:
  float width_;
  float height_;
};

}  // namespace nm::app
