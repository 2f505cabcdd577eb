/*
 * Parses the text of a scripted session into timed steps, and the time and file name of a
 * screenshot request. Each script line is cut at '#', split into words and checked in full before
 * its step is stored. The first bad line empties the result and leaves only an error, so a caller
 * gets either the whole script or none of it.
 */
#include "platform/window/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace nm::window {
namespace {

std::optional<Axis> axisFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Axis> kAxes[] = {
      {"SteerX", Axis::SteerX}, {"Throttle", Axis::Throttle}, {"Brake", Axis::Brake},
      {"TiltX", Axis::TiltX},   {"TiltY", Axis::TiltY},       {"TiltZ", Axis::TiltZ}};
  for (const auto& [n, a] : kAxes) {
    if (n == name) return a;
  }
  return std::nullopt;
}

// Takes a whole word as one number. Trailing characters, as in "1.5x", fail because parsing stops
// before the word's end, and the finite check is needed because from_chars accepts "inf" and
// "nan".
bool readNumber(std::istringstream& in, double& out) {
  std::string word;
  if (!(in >> word)) return false;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

ScriptParse parseInputScript(std::string_view text) {
  ScriptParse parse;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the text.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string first;
    if (!(in >> first)) continue;
    const auto fail = [&](const std::string& why) {
      parse.steps.clear();
      parse.error = "line " + std::to_string(number) + ": " + why;
      return parse;
    };
    ScriptStep step;
    std::istringstream timeWord(first);
    if (!readNumber(timeWord, step.at) || step.at < 0) return fail("expected a time in seconds, not \"" + first + "\"");
    std::string action, argument;
    in >> action;
    // A line with a time alone leaves the action empty and ends in the unknown action error.
    if (action == "press") {
      if (!(in >> step.button)) return fail("press needs a button name");
      step.action = ScriptStep::Action::Press;
    } else if (action == "click") {
      double x = 0, y = 0;
      if (!readNumber(in, x) || !readNumber(in, y)) return fail("click needs x and y in pixels");
      step.action = ScriptStep::Action::Click;
      step.x = static_cast<float>(x);
      step.y = static_cast<float>(y);
    } else if (action == "key" || action == "down" || action == "up") {
      if (!(in >> argument)) return fail(action + " needs a key name");
      const auto key = keyFromName(argument);
      if (!key) return fail("no key is named \"" + argument + "\"");
      step.key = *key;
      step.action = action == "key" ? ScriptStep::Action::Key : action == "down" ? ScriptStep::Action::Down : ScriptStep::Action::Up;
    } else if (action == "axis") {
      double value = 0;
      if (!(in >> argument)) return fail("axis needs an axis name and a value");
      const auto axis = axisFromName(argument);
      if (!axis) return fail("no axis is named \"" + argument + "\"");
      if (!readNumber(in, value) || value < -1 || value > 1) return fail("axis needs a value from -1 to 1");
      step.action = ScriptStep::Action::AxisSet;
      step.axis = *axis;
      step.x = static_cast<float>(value);
    } else {
      return fail("unknown action \"" + action + "\" (press, click, key, down, up, axis)");
    }
    std::string extra;
    if (in >> extra) return fail("unexpected \"" + extra + "\" after the step");
    parse.steps.push_back(std::move(step));
  }
  // A stable sort keeps steps of equal time in the order they were written, so a "down" written
  // before an "up" at 3.0 still comes first.
  std::stable_sort(parse.steps.begin(), parse.steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
  return parse;
}

std::optional<ScreenshotAt> parseScreenshotAt(std::string_view text) {
  const auto colon = text.find(':');
  // The split is at the first colon, so later ones belong to the file name: "2.5:a:b.png" means
  // 2.5 seconds and "a:b.png".
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  double at = 0;
  const std::string_view time = text.substr(0, colon);
  const auto [ptr, ec] = std::from_chars(time.data(), time.data() + time.size(), at);
  if (ec != std::errc() || ptr != time.data() + time.size() || !std::isfinite(at) || at < 0) return std::nullopt;
  return ScreenshotAt{at, std::string(text.substr(colon + 1))};
}

}  // namespace nm::window
