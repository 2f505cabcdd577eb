/*
 * Keeps a list of shared tween states and advances them in updatesDone. The factory methods only
 * fill in a state and append it; the start value is read from the target on the first advance.
 * Each advance turns elapsed time into an eased share of the change and writes the result to the
 * target, and the callbacks of a finished tween follow at once. Ending a tween is only a flag:
 * entries leave the list in one sweep after the pass, so indexes hold while callbacks add or kill
 * tweens.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/tween/tween_state.h"
#include "platform/ui/text.h"

namespace nm {

namespace {

using detail::TweenState;
using Kind = TweenState::Kind;

// A delayed call has no target, so it never counts as gone.
bool targetGone(const TweenState& s) { return s.hasTarget && s.target.get() == nullptr; }

// Fixes the start and the change once, for apply to scale. The casts rely on the factory methods
// pairing each kind with its target type; kinds with a single number keep it in x.
void capture(TweenState& s) {
  Referable* target = s.target.get();
  switch (s.kind) {
    case Kind::Rotate: {
      s.from = static_cast<GameObject*>(target)->transform().eulerAngles();
      if (s.rotateMode == RotateMode::FastBeyond360) {
        // From 350 to 10 this turns back by 340 degrees, where Fast goes forward by 20.
        s.change = s.end - s.from;
      } else {
        s.change = {deltaAngle(s.from.x, s.end.x), deltaAngle(s.from.y, s.end.y), deltaAngle(s.from.z, s.end.z)};
      }
      break;
    }
    case Kind::MoveY:
      s.from.x = static_cast<GameObject*>(target)->transform().position().y;
      s.change.x = s.end.x - s.from.x;
      break;
    case Kind::FadeText:
      s.from.x = static_cast<Text*>(target)->color().a;
      s.change.x = s.end.x - s.from.x;
      break;
    case Kind::Delay: break;
  }
  s.started = true;
}

// Sets the target to where the tween is at fraction t of the current cycle.
void apply(TweenState& s, float t) {
  float along = 0;
  switch (s.loopType) {
    case LoopType::Restart: along = evaluate(s.ease, t); break;
    // Odd cycles play the curve backwards, retracing the way out: with OutQuad, t = 0.25 in cycle
    // 1 gives evaluate(0.75) = 0.9375.
    case LoopType::Yoyo: along = s.cycle % 2 == 0 ? evaluate(s.ease, t) : evaluate(s.ease, 1.0f - t); break;
    // Finished cycles add whole changes: in cycle 2, halfway along the curve, the value is from
    // plus 2.5 changes.
    case LoopType::Incremental: along = static_cast<float>(s.cycle) + evaluate(s.ease, t); break;
  }
  const Vector3 value = s.from + s.change * along;
  Referable* target = s.target.get();
  switch (s.kind) {
    case Kind::Rotate: static_cast<GameObject*>(target)->transform().setEulerAngles(value); break;
    case Kind::MoveY: {
      Transform& t3 = static_cast<GameObject*>(target)->transform();
      Vector3 p = t3.position();
      p.y = value.x;
      t3.setPosition(p);
      break;
    }
    case Kind::FadeText: {
      Text& text = *static_cast<Text*>(target);
      Color c = text.color();
      c.a = value.x;
      text.setColor(c);
      break;
    }
    case Kind::Delay: break;
  }
}

// Advances by dt; returns true when the tween has just played its last loop.
bool advance(TweenState& s, float dt) {
  if (!s.started) capture(s);
  const bool endless = s.loops < 0;
  const std::int64_t loops = std::max(s.loops, 1);
  // Without a positive duration there is nothing to divide by, so the tween jumps to its end. The
  // cycle is set to the last one first, because the end depends on it: two Yoyo loops finish back
  // at the start, three Incremental loops at from plus 3 changes.
  if (!(s.duration > 0)) {
    if (!endless) s.cycle = loops - 1;
    apply(s, 1.0f);
    return !endless;
  }
  s.elapsed += dt;
  if (s.elapsed >= s.duration) {
    // One long frame can finish several cycles: 1.3 seconds elapsed at a duration of 0.5 gives 2
    // cycles and carries 0.3 over.
    const auto cycles = static_cast<std::int64_t>(std::floor(s.elapsed / s.duration));
    if (!endless && s.cycle + cycles >= loops) {
      s.cycle = loops - 1;
      apply(s, 1.0f);
      return true;
    }
    s.cycle += cycles;
    s.elapsed -= static_cast<double>(cycles) * s.duration;
  }
  apply(s, static_cast<float>(s.elapsed / s.duration));
  return false;
}

std::shared_ptr<TweenState> makeState(Kind kind, const Referable* target, Vector3 end, float seconds) {
  auto s = std::make_shared<TweenState>();
  s->kind = kind;
  if (target) {
    s->target = Handle<Referable>(*target);
    s->hasTarget = true;
  }
  s->end = end;
  // A NaN length becomes 0, which advance plays as an instant tween.
  s->duration = std::isnan(seconds) ? 0 : seconds;
  return s;
}

}  // namespace

Tweens& Tweens::of(Engine& engine) {
  if (auto* existing = engine.system<Tweens>()) return *existing;
  return engine.addSystem<Tweens>();
}

// The list and the handle share ownership, so a handle kept after the sweep still reads a valid,
// ended state.
Tween Tweens::add(std::shared_ptr<TweenState> state) {
  tweens_.push_back(state);
  return Tween(std::move(state));
}

Tween Tweens::rotateTo(GameObject& target, Vector3 eulerDegrees, float seconds, RotateMode mode) {
  auto s = makeState(Kind::Rotate, &target, eulerDegrees, seconds);
  s->rotateMode = mode;
  return add(std::move(s));
}

Tween Tweens::moveY(GameObject& target, float worldY, float seconds) {
  return add(makeState(Kind::MoveY, &target, {worldY, 0, 0}, seconds));
}

Tween Tweens::fadeText(Text& target, float alpha, float seconds) {
  return add(makeState(Kind::FadeText, &target, {alpha, 0, 0}, seconds));
}

Tween Tweens::delayedCall(float seconds, std::function<void()> callback, bool unscaled) {
  auto s = makeState(Kind::Delay, nullptr, {}, seconds);
  s->ease = Ease::Linear;
  s->unscaled = unscaled;
  s->action = std::move(callback);
  return add(std::move(s));
}

// Erases nothing, so a callback may call it while updatesDone walks the list.
int Tweens::kill(const Referable& target) {
  int killed = 0;
  for (auto& s : tweens_) {
    if (s->alive && s->hasTarget && s->target.get() == &target) {
      s->alive = false;
      ++killed;
    }
  }
  return killed;
}

int Tweens::activeCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->alive && !targetGone(*s); }));
}

int Tweens::activeCount(const Referable& target) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& s) {
    return s->alive && s->hasTarget && s->target.get() == &target;
  }));
}

void Tweens::updatesDone(Engine& engine) {
  // Tweens made by callbacks join the list behind n and first advance next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A copy of the pointer, because a callback that adds a tween can make the vector reallocate.
    const std::shared_ptr<TweenState> s = tweens_[i];
    if (!s->alive) continue;
    if (targetGone(*s)) {
      s->alive = false;
      continue;
    }
    const float dt = s->unscaled ? engine.unscaledDeltaTime() : engine.deltaTime();
    bool finished = false;
    bool advanced = false;
    engine.guarded(nullptr, "tween", [&] {
      finished = advance(*s, dt);
      // Reached only when advance returned, which tells a failed advance from one that merely has
      // not finished.
      advanced = true;
    });
    if (!advanced) s->alive = false;  // a tween that failed once would fail every frame
    if (!finished || !s->alive) continue;
    // Marked as ended before the callbacks, so isActive is already false inside them and a kill
    // made there does not count this tween.
    s->alive = false;
    // Runs after the last loop, not after each one: a 1 second call with 3 loops runs its action
    // once, at about 3 seconds.
    if (s->action) engine.guarded(nullptr, "delayed call", s->action);
    if (s->onComplete) engine.guarded(nullptr, "tween completion", s->onComplete);
  }
  std::erase_if(tweens_, [](const auto& s) { return !s->alive; });
}

}  // namespace nm
