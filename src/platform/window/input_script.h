#pragma once
// A scripted session: what a player does and when, one step a line, for tests and bug reports.
//
//   # seconds  action  argument(s)
//   1.0  press  PlayButton     press the button of that name or path, as pressing it by name does
//   2.0  click  640 360        a left click at window pixels from the top left (the mouse's own path)
//   3.0  key    Escape         a key pressed and released a frame later
//   3.0  down   UpArrow        a key held ...
//   6.0  up     UpArrow        ... and released
//   4.0  axis   SteerX -0.5    an analogue axis (SteerX, Throttle, Brake, TiltX, TiltY, TiltZ) set, -1 to 1
//
// Times are seconds of the session's clock (the sum of its frame times), in any order; blank lines and
// lines from '#' on are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/key.h"

namespace nm::window {

struct ScriptStep {
  enum class Action { Press, Click, Key, Down, Up, AxisSet };
  double at = 0;
  Action action = Action::Press;
  std::string button;
  float x = 0;
  float y = 0;
  Key key = Key::Escape;
  Axis axis = Axis::SteerX;
};

struct ScriptParse {
  std::vector<ScriptStep> steps;  // sorted by time, stable
  std::string error;              // "line N: ..." for the first bad line, quoting its raw bytes; empty when all parsed
};

ScriptParse parseInputScript(std::string_view text);

// "T:FILE" of --screenshot: seconds of the session's clock and a file name; none when malformed.
struct ScreenshotAt {
  double at = 0;
  std::string file;
};
std::optional<ScreenshotAt> parseScreenshotAt(std::string_view text);

}  // namespace nm::window
