#pragma once
// A recorded input script: what a person pressed, tilted and touched, one event a line:
//
//   <seconds> <control> <value>        # a comment runs to the end of the line
//
// seconds: from the moment the driver takes the wheel (the race scene's countdown still runs), never
//          decreasing from one line to the next
// control: a key name ("UpArrow", "A", "Space"; any case) with value down or up;
//          an axis (SteerX, Throttle, Brake, TiltX, TiltY, TiltZ) with its value;
//          touch<finger> (touch0, touch1 ...) with x,y in pixels (down, then moves) or up;
//          ControllerType with 0, 1 or 2, as the options screen sets it.
// A replay feeds the events to the input layer as their time comes, so the game reads them exactly as
// it reads a real keyboard, pad, accelerometer or screen.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/input/key.h"

namespace nm {
class Engine;
}

namespace nm::app {

struct ScriptKey {
  Key key;
  bool down;
};
struct ScriptAxis {
  Axis axis;
  float value;
};
struct ScriptTouch {
  int finger;
  std::optional<Vector2> at;  // none: lifted
};
struct ScriptControllerType {
  int method;
};

struct ScriptEvent {
  double seconds = 0;
  std::variant<ScriptKey, ScriptAxis, ScriptTouch, ScriptControllerType> what;
};

struct InputScript {
  std::vector<ScriptEvent> events;
};

// The script of text; on a bad line, none and error says which line and why (with the line's own bytes
// escaped).
std::optional<InputScript> parseInputScript(std::string_view text, std::string& error);

// The script in the file at path, read as readBoundedFile reads it; on a refused file or a bad line, none
// and error is one printable line: "PATH: why".
std::optional<InputScript> loadInputScript(const std::filesystem::path& path, std::string& error);

class InputReplay {
public:
  explicit InputReplay(InputScript script) : script_(std::move(script)) {}
  // Queues every event due by `seconds` since the replay started. Call once per frame, before stepping.
  void feed(Engine& engine, double seconds);
  bool finished() const { return next_ >= script_.events.size(); }

private:
  InputScript script_;
  std::size_t next_ = 0;
  std::set<int> fingersDown_;
};

}  // namespace nm::app
