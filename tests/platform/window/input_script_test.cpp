/*
 * Checks the text formats that drive a window without a person: input scripts and screenshot
 * requests. A script has one step a line, a time followed by an action and its arguments, and is
 * parsed whole into steps ordered by time. One bad line gives an error and no steps at all, so a
 * script never runs halfway.
 */
#include "platform/window/input_script.h"

#include <gtest/gtest.h>

namespace nm::window {
namespace {

using Action = ScriptStep::Action;

TEST(InputScript, ReadsEveryActionAndSortsByTime) {
  const ScriptParse parse = parseInputScript(
      "# a race\n"
      "3.0 up UpArrow\n"
      "\n"
      "0.5 press PlayButton   # opens the modes\n"
      "1 click 640 360\n"
      "2 down upArrow\n"
      "2 key Escape\n"
      "2.5 axis SteerX -0.5\n");
  ASSERT_TRUE(parse.error.empty()) << parse.error;
  // Eight lines give six steps, as the comment line and the empty line give none.
  ASSERT_EQ(parse.steps.size(), 6u);
  EXPECT_EQ(parse.steps[0].action, Action::Press);
  EXPECT_EQ(parse.steps[0].button, "PlayButton");
  EXPECT_EQ(parse.steps[1].action, Action::Click);
  EXPECT_FLOAT_EQ(parse.steps[1].y, 360);
  EXPECT_EQ(parse.steps[2].action, Action::Down);
  // The script wrote "upArrow", so the case of the first letter does not matter.
  EXPECT_EQ(parse.steps[2].key, Key::UpArrow);
  EXPECT_EQ(parse.steps[3].action, Action::Key);  // same time: kept in file order
  EXPECT_EQ(parse.steps[4].axis, Axis::SteerX);
  // An axis step keeps its value in x, the field a click uses for its position.
  EXPECT_FLOAT_EQ(parse.steps[4].x, -0.5f);
  EXPECT_EQ(parse.steps[5].action, Action::Up);
}

TEST(InputScript, ABadLineIsNamedAndNothingRuns) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c : {Case{"x press A", "line 1: expected a time"}, Case{"-1 press A", "line 1: expected a time"},
                        Case{"1 press A\n2 jump", "line 2: unknown action"}, Case{"1 key Hyper", "no key is named"},
                        Case{"1 click 5", "click needs x and y"}, Case{"1 axis Yaw 1", "no axis is named"},
                        Case{"1 axis Brake lots", "axis needs a value"}, Case{"1 press A B", "unexpected \"B\""},
                        Case{"nan press A", "expected a time"},
                        Case{"1 axis Throttle 1e30", "axis needs a value from -1 to 1"},
                        Case{"1 axis Throttle -1.01", "axis needs a value from -1 to 1"}}) {
    const ScriptParse parse = parseInputScript(c.text);
    // The expected text need only be part of the message.
    EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.text << " gave: " << parse.error;
    // The valid first line of "1 press A\n2 jump" is dropped too.
    EXPECT_TRUE(parse.steps.empty()) << c.text;
  }
}

TEST(InputScript, ScreenshotSpecsNeedATimeAndAFile) {
  const auto shot = parseScreenshotAt("2.5:shots/race.png");
  ASSERT_TRUE(shot);
  EXPECT_DOUBLE_EQ(shot->at, 2.5);
  EXPECT_EQ(shot->file, "shots/race.png");
  // The split is at the first colon, so a drive letter keeps its own.
  EXPECT_EQ(parseScreenshotAt("1:C:/a.png")->file, "C:/a.png");
  // In turn: no colon, no time, no file, a word for a time, a negative time and an infinite one.
  for (const char* bad : {"race.png", ":a.png", "2:", "two:a.png", "-1:a.png", "inf:a.png"}) {
    EXPECT_FALSE(parseScreenshotAt(bad)) << bad;
  }
}

}  // namespace
}  // namespace nm::window
