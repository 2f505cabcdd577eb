// The prefs subcommand of the executable, driven through its command line.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "app/commands.h"
#include "command_runner.h"
#include "platform/core/log.h"
#include "platform/settings/installation_settings.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// Drives prefs set, get, list and reset against a temporary data folder. Each run builds its
// options afresh around the same folder, so a later command finds what an earlier one stored. The
// tests also open the store directly, which checks the saved values apart from the printed text.
class PrefsCommandTest : public ::testing::Test {
protected:
  // The input text stands for what a person types at a prompt; commands that ask nothing leave it
  // empty.
  test::CommandOutcome run(std::vector<std::string> args, const std::string& input = "") {
    return test::runCommand(app::addPrefsCommand, app::AppOptions{.seed = {}, .dataDir = dir_.path().string(), .lang = "en"},
                            std::move(args), input);
  }

  // GoogleTest makes a new fixture for each test, so no setting carries over between tests.
  testing::TempDir dir_;
};

TEST_F(PrefsCommandTest, SetThenListShowsKindsValuesAndDecodedForms) {
  EXPECT_EQ(run({"prefs", "set", "Currency", "--int", "3500"}).out, "Currency\tint\t3500\n");
  EXPECT_EQ(run({"prefs", "set", "car(Clone)BodyColor", "--color", "1,0,0,1"}).exitCode, 0);
  EXPECT_EQ(run({"prefs", "set", "car(Clone)NOS", "--bool", "true"}).exitCode, 0);
  EXPECT_EQ(run({"prefs", "set", "timeAttacktime", "--float", "0.1"}).exitCode, 0);
  EXPECT_EQ(run({"prefs", "set", "platecar(Clone)", "--string", "A\tB \"7\""}).exitCode, 0);

  EXPECT_EQ(run({"prefs", "list"}).out,
            "Currency\tint\t3500\n"
            "car(Clone)BodyColor\tstring\t\"AAAAgD8AAAAAAAAAAAAAgD8=\"\tcolour 1, 0, 0, 1\n"
            "car(Clone)NOS\tint\t1\tbool true\n"
            "platecar(Clone)\tstring\t\"A\\u{9}B \\\"7\\\"\"\n"
            "timeAttacktime\tfloat\t0.1\n");
  EXPECT_EQ(run({"prefs", "get", "car(Clone)NOS"}).out, "car(Clone)NOS\tint\t1\tbool true\n");

  auto store = openInstallationSettings(dir_.path());
  EXPECT_EQ(store->getFloat("timeAttacktime"), 0.1f);
  // The stored string still has its real tab and plain quotes; escaping belongs to the printed
  // form alone.
  EXPECT_EQ(store->getString("platecar(Clone)"), "A\tB \"7\"");
}

TEST_F(PrefsCommandTest, BadInputFailsWithAMessageAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // nullptr: the command-line parser's own message
  };
  // The colours have three numbers and a trailing comma, 3000000000 is above the 32-bit limit of
  // 2147483647, and the last two name two kinds of value and none.
  const std::vector<Case> cases = {
      {{"prefs", "get", "missing"}, "no stored setting \"missing\""},
      {{"prefs", "set", "k", "--color", "1,0,0"}, "--color takes four numbers"},
      {{"prefs", "set", "k", "--color", "1,0,0,1,"}, "--color takes four numbers"},
      {{"prefs", "set", "k", "--int", "3000000000"}, nullptr},
      {{"prefs", "set", "k", "--int", "1", "--float", "2"}, nullptr},
      {{"prefs", "set", "k"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const test::CommandOutcome outcome = run(c.args);
    EXPECT_NE(outcome.exitCode, 0);
    if (c.message) {
      EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
  }
  // All the cases share one folder, so a single check at the end catches a write by any of them.
  EXPECT_TRUE(openInstallationSettings(dir_.path())->entries().empty());
}

TEST_F(PrefsCommandTest, ResetAsksUnlessTold) {
  run({"prefs", "set", "Currency", "--int", "1"});
  const test::CommandOutcome declined = run({"prefs", "reset"}, "n\n");
  EXPECT_NE(declined.exitCode, 0);
  EXPECT_NE(declined.out.find("Delete all 1 stored settings"), std::string::npos);
  EXPECT_EQ(openInstallationSettings(dir_.path())->getInt("Currency"), 1);

  EXPECT_EQ(run({"prefs", "reset"}, "y\n").exitCode, 0);
  EXPECT_FALSE(openInstallationSettings(dir_.path())->hasKey("Currency"));

  // The confirmed reset removed the key, so it is stored again to give the next reset something to
  // delete.
  run({"prefs", "set", "Currency", "--int", "1"});
  // There is no answer to read here, so success depends on --yes skipping the question.
  EXPECT_EQ(run({"prefs", "reset", "--yes"}, "").exitCode, 0);
  EXPECT_FALSE(openInstallationSettings(dir_.path())->hasKey("Currency"));
}

}  // namespace
}  // namespace nm
