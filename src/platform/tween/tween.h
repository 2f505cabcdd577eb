#pragma once
// A handle to one running tween, for setting it up right after it is made (Tweens makes them). Setters
// return the handle so calls chain; on a tween that has ended they do nothing.

#include <functional>
#include <memory>

#include "platform/tween/ease.h"

namespace nm {

// Restart: every cycle runs from the start value. Yoyo: every other cycle runs back. Incremental: every
// cycle starts where the previous one ended.
enum class LoopType { Restart, Yoyo, Incremental };

// Fast takes each Euler angle the short way round; FastBeyond360 goes the whole given difference, so a turn
// to 360 from 0 is a full turn.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
struct TweenState;
}

class Tween {
public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  Tween& setEase(Ease ease);
  // loops < 0 repeats forever; 0 and 1 both play once.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // Advance on unscaled time, so the tween runs while the time scale is 0. Scaled time by default.
  Tween& setUpdateUnscaled(bool unscaled = true);
  // Runs once, after the last loop has set the final value (so never for endless loops), through
  // engine.guarded; it may start and kill tweens.
  Tween& onComplete(std::function<void()> callback);

  // False once it completed, was killed, or its target was destroyed.
  bool isActive() const;
  // Ends it where it is, without the final value or the completion callback.
  void kill();

private:
  std::shared_ptr<detail::TweenState> state_;
};

}  // namespace nm
