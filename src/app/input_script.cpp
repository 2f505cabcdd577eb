/*
 * Turns script text into timed events and feeds them to the input layer. parseInputScript splits
 * each line into three words, checks the time and leaves control and value to eventOf; the first
 * bad line ends the parse with its number and reason. InputReplay then walks the finished list
 * with one forward index, which works because parsing refuses a time smaller than the one before.
 */
#include "input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "bounded_file.h"
#include "platform/core/escaped_text.h"
#include "platform/framework/options.h"

namespace nm::app {

namespace {

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number, so 1x is refused; from_chars also reads inf and nan, which
  // isfinite turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<Axis> axisFromName(std::string_view name) {
  constexpr std::pair<std::string_view, Axis> kAxes[] = {{"SteerX", Axis::SteerX}, {"Throttle", Axis::Throttle},
                                                         {"Brake", Axis::Brake},   {"TiltX", Axis::TiltX},
                                                         {"TiltY", Axis::TiltY},   {"TiltZ", Axis::TiltZ}};
  for (const auto& [text, axis] : kAxes) {
    if (text == name) return axis;
  }
  return std::nullopt;
}

// The event of one line's control and value; none with why.
std::optional<ScriptEvent> eventOf(double seconds, std::string_view control, std::string_view value, std::string& why) {
  ScriptEvent event{.seconds = seconds, .what = ScriptKey{}};
  if (control == "ControllerType") {
    const auto method = number(value);
    // The whole-number test comes before the cast, which would turn 1.5 into 1.
    if (!method || *method != std::floor(*method) || *method < 0 || *method >= kControllerTypeCount) {
      why = "ControllerType takes 0, 1 or 2";
      return std::nullopt;
    }
    event.what = ScriptControllerType{static_cast<int>(*method)};
  } else if (const auto axis = axisFromName(control)) {
    const auto v = number(value);
    if (!v || *v < -1 || *v > 1) {
      why = "an axis takes a number from -1 to 1";
      return std::nullopt;
    }
    event.what = ScriptAxis{*axis, static_cast<float>(*v)};
  } else if (control.starts_with("touch")) {
    // A bare "touch" leaves an empty text here, which number refuses.
    const auto finger = number(control.substr(5));
    if (!finger || *finger < 0 || *finger > 9 || *finger != std::floor(*finger)) {
      why = "a touch is touch0 to touch9";
      return std::nullopt;
    }
    ScriptTouch touch{static_cast<int>(*finger), std::nullopt};
    if (value != "up") {
      // For 120,340 the comma is at index 3, giving x 120 and y 340; with no comma both stay empty
      // and the line is refused.
      const auto comma = value.find(',');
      const auto x = comma == std::string_view::npos ? std::nullopt : number(value.substr(0, comma));
      const auto y = comma == std::string_view::npos ? std::nullopt : number(value.substr(comma + 1));
      if (!x || !y) {
        why = "a touch takes x,y in pixels or up";
        return std::nullopt;
      }
      touch.at = Vector2{static_cast<float>(*x), static_cast<float>(*y)};
    }
    event.what = touch;
  } else if (const auto key = keyFromName(control)) {
    if (value != "down" && value != "up") {
      why = "a key takes down or up";
      return std::nullopt;
    }
    event.what = ScriptKey{*key, value == "down"};
  } else {
    why = "unknown control " + escapedText(control, true);
    return std::nullopt;
  }
  return event;
}

}  // namespace

std::optional<InputScript> parseInputScript(std::string_view text, std::string& error) {
  InputScript script;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank and comment lines count too, so the number in an error matches the file.
  for (int number_ = 1; std::getline(lines, line); ++number_) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string time, control, value, extra;
    if (!(words >> time)) continue;
    std::string why;
    std::optional<ScriptEvent> event;
    // Exactly three words: a space after the comma, as in 1 touch0 10, 20, makes a fourth and is
    // refused.
    if (!(words >> control >> value) || (words >> extra)) {
      why = "expected <seconds> <control> <value>";
    } else if (const auto seconds = number(time); !seconds || *seconds < 0) {
      why = "the time is not a number of seconds";
    } else if (!script.events.empty() && *seconds < script.events.back().seconds) {
      // Only a smaller time is refused; events at the same time keep their order in the script.
      why = "the time goes back";
    } else {
      event = eventOf(*seconds, control, value, why);
    }
    if (!event) {
      error = "line " + std::to_string(number_) + ": " + why;
      return std::nullopt;
    }
    script.events.push_back(*event);
  }
  return script;
}

std::optional<InputScript> loadInputScript(const std::filesystem::path& path, std::string& error) {
  BoundedRead file = readBoundedFile(path);
  if (!file.text) {
    error = escapedText(file.error, false);
    return std::nullopt;
  }
  auto script = parseInputScript(*file.text, error);
  if (!script) error = escapedText(path.string(), false) + ": " + error;
  return script;
}

void InputReplay::feed(Engine& engine, double seconds) {
  Input& input = Input::of(engine);
  // next_ survives between calls, so each event is handled once; a late frame handles all that
  // fell due, in order.
  for (; next_ < script_.events.size() && script_.events[next_].seconds <= seconds; ++next_) {
    const auto& what = script_.events[next_].what;
    if (const auto* key = std::get_if<ScriptKey>(&what)) {
      key->down ? input.queueKeyDown(key->key) : input.queueKeyUp(key->key);
    } else if (const auto* axis = std::get_if<ScriptAxis>(&what)) {
      input.queueAxis(axis->axis, axis->value);
    } else if (const auto* touch = std::get_if<ScriptTouch>(&what)) {
      if (!touch->at) {
        input.queueTouchUp(touch->finger);
        // Forgetting the finger makes its next position a new touch down.
        fingersDown_.erase(touch->finger);
      } else if (fingersDown_.insert(touch->finger).second) {
        // insert succeeds only for a finger not yet down: touch0 at two positions in a row gives a
        // down, then a move.
        input.queueTouchDown(touch->finger, *touch->at);
      } else {
        input.queueTouchMove(touch->finger, *touch->at);
      }
    } else if (const auto* method = std::get_if<ScriptControllerType>(&what)) {
      // Set at once, not queued with the input events.
      Options::setControllerType(method->method);
    }
  }
}

}  // namespace nm::app
