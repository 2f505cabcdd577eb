#pragma once
// Touches and keys as the game reads them during a frame, and the scriptable source that feeds them:
// tests, the command line, the autopilot (and later a window) queue events, which take effect together
// at the start of the next frame, in the order queued. One per engine, made on first use.
//
// Quitting and the frame-rate cap are the engine's: engine.quit(), engine.setTargetFrameRate().

#include <array>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

namespace nm {

class Engine;

class Input final : public EngineSystem {
public:
  static Input& of(Engine& engine);

  // ---- this frame ----
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // In the order the fingers went down. Throws std::out_of_range outside 0..touchCount()-1.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  // The key went down in this frame.
  bool getKeyDown(Key key) const;

  // ---- the scriptable source ----
  void queueKeyDown(Key key);
  // A finger that is already down, or one that is not down for a move, lift or cancel, is ignored with a
  // warning.
  void queueTouchDown(int fingerId, Vector2 position);
  void queueTouchMove(int fingerId, Vector2 position);
  void queueTouchUp(int fingerId);
  void queueTouchCancel(int fingerId);

  void frameStarted(Engine& engine) override;

private:
  enum class EventType { KeyDown, TouchDown, TouchMove, TouchUp, TouchCancel };
  struct Event {
    EventType type;
    Key key;
    int fingerId;
    Vector2 position;
  };

  void apply(const Event& event);
  Touch* findTouch(int fingerId);

  std::vector<Event> queued_;
  std::vector<Touch> touches_;
  std::array<bool, kKeyCount> keysDown_{};
};

}  // namespace nm
