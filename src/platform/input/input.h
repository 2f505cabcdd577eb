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

// Analogue inputs: a gamepad's sticks and triggers and the device's accelerometer.
enum class Axis { SteerX, Throttle, Brake, TiltX, TiltY, TiltZ };
inline constexpr int kAxisCount = static_cast<int>(Axis::TiltZ) + 1;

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
  // The key is held: it went down and has not been queued up yet (a key that goes down and up within one frame
  // still reads as down for that frame).
  bool getKey(Key key) const;
  // The axis as last set: -1..1 for sticks and tilt (in g), 0..1 for triggers; 0 until set.
  float axis(Axis which) const;

  // ---- the scriptable source ----
  // Every queued down is a press of its own for getKeyDown, held or not.
  void queueKeyDown(Key key);
  void queueKeyUp(Key key);
  void queueAxis(Axis which, float value);
  // A finger that is already down, or one that is not down for a move, lift or cancel, is ignored with a
  // warning.
  void queueTouchDown(int fingerId, Vector2 position);
  void queueTouchMove(int fingerId, Vector2 position);
  void queueTouchUp(int fingerId);
  void queueTouchCancel(int fingerId);

  void frameStarted(Engine& engine) override;

private:
  enum class EventType { KeyDown, KeyUp, AxisMoved, TouchDown, TouchMove, TouchUp, TouchCancel };
  struct Event {
    EventType type;
    Key key;
    int fingerId;
    Vector2 position;  // x carries an axis value
    Axis axis = Axis::SteerX;
  };

  void apply(const Event& event);
  Touch* findTouch(int fingerId);

  std::vector<Event> queued_;
  std::vector<Touch> touches_;
  std::array<bool, kKeyCount> keysDown_{};
  std::array<bool, kKeyCount> keysHeld_{};
  std::array<bool, kKeyCount> keysReleased_{};  // went down and up within this frame: held for it
  std::array<float, kAxisCount> axes_{};
};

}  // namespace nm
