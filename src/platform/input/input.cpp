/*
 * Collects input events in a queue and turns them into the state the game reads during a frame.
 * The queue functions only append; frameStarted clears what lasts a single frame, then applies the
 * waiting events in order. Held keys, axis values and fingers still down carry over from frame to
 * frame.
 */
#include "platform/input/input.h"

#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace nm {

Input& Input::of(Engine& engine) {
  if (auto* existing = engine.system<Input>()) return *existing;
  return engine.addSystem<Input>();
}

const Touch& Input::touch(int index) const {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("touch " + std::to_string(index) + " asked for with " + std::to_string(touchCount()) +
                            " touches down");
  }
  return touches_[static_cast<std::size_t>(index)];
}

bool Input::getKeyDown(Key key) const { return keysDown_.at(static_cast<std::size_t>(key)); }

bool Input::getKey(Key key) const {
  const auto i = static_cast<std::size_t>(key);
  return keysHeld_.at(i) || keysReleased_.at(i);
}

float Input::axis(Axis which) const { return axes_.at(static_cast<std::size_t>(which)); }

void Input::queueKeyDown(Key key) { queued_.push_back({EventType::KeyDown, key, 0, {}}); }

void Input::queueKeyUp(Key key) { queued_.push_back({EventType::KeyUp, key, 0, {}}); }

void Input::queueAxis(Axis which, float value) {
  // Key::Escape only fills the key field here and in the touch events below; apply does not use
  // the key for these types.
  queued_.push_back({EventType::AxisMoved, Key::Escape, 0, {value, 0}, which});
}

void Input::queueTouchDown(int fingerId, Vector2 position) {
  queued_.push_back({EventType::TouchDown, Key::Escape, fingerId, position});
}

void Input::queueTouchMove(int fingerId, Vector2 position) {
  queued_.push_back({EventType::TouchMove, Key::Escape, fingerId, position});
}

void Input::queueTouchUp(int fingerId) { queued_.push_back({EventType::TouchUp, Key::Escape, fingerId, {}}); }

void Input::queueTouchCancel(int fingerId) {
  queued_.push_back({EventType::TouchCancel, Key::Escape, fingerId, {}});
}

void Input::frameStarted(Engine&) {
  keysDown_.fill(false);
  keysReleased_.fill(false);
  // A finger that lifted stayed in the list for one frame so the game could see its last phase. It
  // goes before the new events are applied, and the remaining touches keep their order but may
  // move to a lower index.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    // Began and Moved last one frame, so a finger with no new event reads as Stationary. The delta
    // must return to zero because apply adds to it.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Swapped out first: nothing queued while applying can join this frame.
  std::vector<Event> events;
  events.swap(queued_);
  for (const Event& e : events) apply(e);
}

Touch* Input::findTouch(int fingerId) {
  for (Touch& t : touches_) {
    // Finished touches are passed over, so a finger that lifts and lands again within one frame
    // gets a second entry with the same id, the old one Ended and the new one Began.
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  }
  return nullptr;
}

void Input::apply(const Event& e) {
  const auto key = static_cast<std::size_t>(e.key);
  if (e.type == EventType::KeyDown) {
    keysDown_.at(key) = true;
    keysHeld_.at(key) = true;
    return;
  }
  if (e.type == EventType::KeyUp) {
    // Down and up in one frame leave keysHeld_ false but keysReleased_ true, so getKey still
    // answers true until the next frame. For a key held since an earlier frame, the up makes
    // getKey false at once.
    if (keysDown_.at(key)) keysReleased_.at(key) = true;
    keysHeld_.at(key) = false;
    return;
  }
  if (e.type == EventType::AxisMoved) {
    // The value is stored as given, without clamping, and the last one queued for a frame wins.
    axes_.at(static_cast<std::size_t>(e.axis)) = e.position.x;
    return;
  }
  Touch* t = findTouch(e.fingerId);
  if (e.type == EventType::TouchDown) {
    if (t) {
      logWarning("finger " + std::to_string(e.fingerId) + " is already down; ignoring a second touch");
      return;
    }
    touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
    return;
  }
  if (!t) {
    logWarning("finger " + std::to_string(e.fingerId) + " is not down; ignoring its move, lift or cancel");
    return;
  }
  switch (e.type) {
    case EventType::TouchMove:
      // Several moves in one frame add up: from x 10 to 14 and then to 20 gives a delta of 4 + 6 =
      // 10.
      t->deltaPosition = t->deltaPosition + (e.position - t->position);
      t->position = e.position;
      // A finger that lands and moves in the same frame stays Began, so the game does not miss the
      // new touch.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      break;
    // This replaces Began as well, so a tap that starts and ends within one frame is seen only as
    // Ended.
    case EventType::TouchUp: t->phase = TouchPhase::Ended; break;
    case EventType::TouchCancel: t->phase = TouchPhase::Canceled; break;
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::AxisMoved:
    case EventType::TouchDown: break;
  }
}

}  // namespace nm
