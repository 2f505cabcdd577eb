// Recorded input scripts: what they accept, and a human-style race driven by one through the command.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "command_runner.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

TEST(InputScript, ReadsEveryKindOfControl) {
  std::string error;
  // The eight lines give six events, since the comment line and the blank line add none. Two
  // events share second 1, which is allowed: times may repeat but not go back.
  const auto script = app::parseInputScript(
      "# a comment\n"
      "0 ControllerType 1\n"
      "0.5 uparrow down   # keys in any case\n"
      "1 SteerX -0.25\n"
      "1 touch2 100,650\n"
      "2.5 touch2 up\n"
      "\n"
      "3 UpArrow up\n",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events.size(), 6u);
  // std::get throws if the event holds another kind, so each of these lines checks the kind of
  // control as well as its value.
  EXPECT_EQ(std::get<app::ScriptControllerType>(script->events[0].what).method, 1);
  EXPECT_EQ(std::get<app::ScriptKey>(script->events[1].what).key, Key::UpArrow);
  EXPECT_FLOAT_EQ(std::get<app::ScriptAxis>(script->events[2].what).value, -0.25f);
  EXPECT_EQ(std::get<app::ScriptTouch>(script->events[3].what).at->y, 650);
  // A touch that is down carries a position, and "up" leaves it empty, which marks the finger as
  // lifted.
  EXPECT_FALSE(std::get<app::ScriptTouch>(script->events[4].what).at);
  EXPECT_DOUBLE_EQ(script->events[5].seconds, 3);
}

TEST(InputScript, RefusesABadLineNamingIt) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 Jump down\n", "line 1: unknown control \"Jump\""},
      {"1 A pressed\n", "line 1: a key takes down or up"},
      {"0 A down\n2 A up\n1 B down\n", "line 3: the time goes back"},
      {"-1 A down\n", "line 1: the time is not a number"},
      {"1 SteerX 3\n", "line 1: an axis takes a number from -1 to 1"},
      {"1 touch0 100\n", "line 1: a touch takes x,y"},
      {"1 ControllerType 3\n", "line 1: ControllerType takes 0, 1 or 2"},
      {"1 A\n", "line 1: expected <seconds> <control> <value>"},
      {"1 A down now\n", "line 1: expected"},
      {"1 \x1b]0;pwned\x07 down\n", "line 1: unknown control \"\\u{1b}]0;pwned\\u{7}\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(app::parseInputScript(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
  }
}

TEST(RaceCommand, AHumanInputScriptDrivesTheRace) {
  testing::TempDir dir;
  // The stream written next is a temporary that closes at the end of its statement, so the whole
  // script is on disk before the command opens it.
  const auto script = dir.path() / "drive.txt";
  // Touch buttons: the throttle is automatic; a tap on the right changes lane.
  std::ofstream(script) << "0 ControllerType 1\n6 touch0 1200,600\n6.4 touch0 up\n";
  const auto outcome = test::runCommand(app::addRaceCommand, app::AppOptions{.seed = 3, .dataDir = dir.path().string(), .lang = "en"},
                                        {"race", "--mode", "one-way", "--driver", "human", "--input", script.string(),
                                         "--json"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const auto result = nlohmann::json::parse(outcome.out);
  // The script stops at 6.4 seconds with the finger lifted, and the race must still run to its end
  // with no further input.
  EXPECT_TRUE(result.at("finished").get<bool>());
  EXPECT_GT(result.at("km").get<float>(), 0.05f) << "the automatic throttle drove it";

  const auto missing = test::runCommand(app::addRaceCommand, app::AppOptions{.seed = 3, .dataDir = dir.path().string(), .lang = "en"},
                                        {"race", "--mode", "one-way", "--driver", "human"});
  // A missing option gives status 2, distinct from the status 1 that the garage and wheel commands
  // give for a refused action.
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("needs --input"), std::string::npos);
}

}  // namespace
}  // namespace nm
