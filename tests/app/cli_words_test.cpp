// The command line's own words follow --lang, else the stored "Language", Chinese by default; the JSON
// that scripts read does not change with it.

#include <gtest/gtest.h>

#include "command_runner.h"
#include "foundation/localization.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// The seed is fixed, so two runs on equal folders differ only by the language asked for. The
// folder belongs to the caller, who decides whether a run sees what an earlier one stored.
test::CommandOutcome runIn(const testing::TempDir& dir, const test::AddCommand& add, std::string lang,
                           std::vector<std::string> args) {
  return test::runCommand(add, app::AppOptions{.seed = 5, .dataDir = dir.path().string(), .lang = std::move(lang)},
                          std::move(args));
}

TEST(CliWords, EachCommandSpeaksTheChosenLanguage) {
  // The two phrases are the same piece of output in each language, so one must appear and the
  // other must not.
  struct Case {
    const char* name;
    test::AddCommand add;
    std::vector<std::string> args;
    const char* english;
    const char* chinese;
  };
  const std::vector<Case> cases = {
      {"race", app::addRaceCommand, {"race", "--mode", "one-way", "--distance", "300"}, "Balances: coins", "余额: 金币"},
      {"rewards", app::addRewardsCommand, {"rewards", "coins"}, "granted", "获得"},
      {"garage", app::addGarageCommand, {"garage"}, "Bars:", "属性条:"},
      {"garage refusal", app::addGarageCommand, {"garage", "buy", "spoiler", "1"}, "unknown category", "未知类别"},
      {"wheel", app::addWheelCommand, {"wheel", "spin"}, "Result ", "结果 "},
      {"career", app::addCareerCommand, {"career"}, "] bonus ", "] 奖励 "},
      {"prefs", app::addPrefsCommand, {"prefs", "reset", "--yes"}, "Deleted ", "已删除 "},
  };
  for (const Case& c : cases) {
    for (const char* lang : {"en", "zh", ""}) {
      SCOPED_TRACE(std::string(c.name) + " --lang '" + lang + "'");
      // A new folder for each run, because some of these commands change what is stored: a wheel
      // spin, for one, uses up a token.
      testing::TempDir dir;
      const auto outcome = runIn(dir, c.add, lang, c.args);
      // A refusal is printed on stderr and a result on stdout; joining them lets one check serve
      // both kinds of case.
      const std::string all = outcome.out + outcome.err;
      const bool english = std::string_view(lang) == "en";
      EXPECT_NE(all.find(english ? c.english : c.chinese), std::string::npos) << all;
      EXPECT_EQ(all.find(english ? c.chinese : c.english), std::string::npos) << all;
    }
  }
}

TEST(CliWords, WithoutLangTheStoredChoiceHoldsAndTheJsonIsTheSame) {
  testing::TempDir dir;
  // Stores 1, which stands for English, so the garage run below has to find its language in the
  // settings.
  ASSERT_EQ(runIn(dir, app::addPrefsCommand, "", {"prefs", "set", std::string(kLanguageKey), "--int", "1"}).exitCode, 0);
  EXPECT_NE(runIn(dir, app::addGarageCommand, "", {"garage"}).out.find("Bars:"), std::string::npos);

  // Separate folders keep the first grant out of the second run's balances, which would make the
  // outputs differ for a reason other than language.
  testing::TempDir english, chinese;
  const auto inEnglish = runIn(english, app::addRewardsCommand, "en", {"rewards", "coins", "--json"});
  const auto inChinese = runIn(chinese, app::addRewardsCommand, "zh", {"rewards", "coins", "--json"});
  EXPECT_EQ(inEnglish.exitCode, 0) << inEnglish.err;
  EXPECT_EQ(inEnglish.out, inChinese.out);
}

}  // namespace
}  // namespace nm
