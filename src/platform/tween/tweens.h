#pragma once
// The engine's tweens: values of objects and labels moved over time, advanced once per frame after the
// every-frame callbacks, on scaled time unless a tween asks for unscaled time. One per engine, made on first
// use. A tween made during a frame advances in that frame when made before this system runs, from the next
// frame otherwise.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace nm {

class Engine;
class GameObject;
class Referable;
class Text;
namespace detail {
struct TweenState;
}

class Tweens final : public EngineSystem {
public:
  static Tweens& of(Engine& engine);

  // Turns the object's world Euler angles from where they are when the tween starts to eulerDegrees.
  Tween rotateTo(GameObject& target, Vector3 eulerDegrees, float seconds, RotateMode mode = RotateMode::Fast);
  // Moves the object's world height to worldY; x and z stay wherever other code puts them.
  Tween moveY(GameObject& target, float worldY, float seconds);
  // Fades the label's alpha to alpha, keeping its red, green and blue. The label, not its object, is the
  // target: killing the object's tweens leaves a fade running.
  Tween fadeText(Text& target, float alpha, float seconds);
  // Calls callback once after seconds, on unscaled time by default. It has no target.
  Tween delayedCall(float seconds, std::function<void()> callback, bool unscaled = true);

  // Ends every tween of the object or component where it is, without final values or completion
  // callbacks. Returns how many ended.
  int kill(const Referable& target);
  // Running tweens, in all or of one target.
  int activeCount() const;
  int activeCount(const Referable& target) const;

  void updatesDone(Engine& engine) override;

private:
  Tween add(std::shared_ptr<detail::TweenState> state);

  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace nm
