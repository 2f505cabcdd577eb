// The texts the game writes on its labels reach the command line in one language: no Chinese under
// English, and under Chinese none of the table's English words for them.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "command_runner.h"
#include "foundation/localization.h"
#include "platform/settings/temp_dir.h"

namespace nm {
namespace {

// The entries the game's label texts come from.
constexpr const char* kGameTexts[] = {
    "UnlockedText", "UpgradeText", "ItemPriceFormat", "LevelFormat", "OnText", "OffText",
    "PrizeCoinsFormat", "PrizeTokensFormat", "PrizeStickerText", "PrizeRimText", "PrizePaintFormat",
    "ResultScoreCaption", "ResultWonCaption", "ResultLostCaption", "ExperienceFormat",
    "CareerTimeAttackText", "CareerEscapeText", "CareerComboText", "OneWayText", "TwoWayText",
    "TimeAttackText", "BombText", "CareerReachLineFormat", "CareerInTimeFormat", "CareerComboLineFormat",
    "CareerPassWithinFormat", "CareerMinSpeedFormat", "CareerEscapeFormat", "CareerBonusFormat",
    "CareerReplayBonusFormat",
};

// The words (two letters or more) of those entries' English side.
std::set<std::string> tableEnglishWords() {
  // Nothing here checks that the file opened: a failed read leaves the text empty, so the caller
  // tests for known words before it relies on the set.
  std::ifstream file(std::string(NEARMISS_CONTENT_DIR) + "/UILanguageTextConfig.json");
  std::stringstream text;
  text << file.rdbuf();
  const JsonLocalizationModel table = parseLocalizationTable(text.str(), "UILanguageTextConfig");
  std::set<std::string> words;
  // Digits, spaces and punctuation end a word, so a text such as "Level 1" would give just
  // "Level". Single letters are left out because they could match unrelated output.
  const std::regex word("[A-Za-z]{2,}");
  for (const auto& scene : table.AllData) {
    for (const auto& entry : scene.Data) {
      // Entries outside the list are skipped, so their English words do not count against the
      // Chinese output.
      if (std::find(std::begin(kGameTexts), std::end(kGameTexts), entry.TextName) == std::end(kGameTexts)) continue;
      // Index 1 is the English side; an entry with fewer than two texts has none to read.
      if (entry.TextLanguage.size() < 2) continue;
      const std::string& english = entry.TextLanguage[1];
      for (std::sregex_iterator it(english.begin(), english.end(), word), end; it != end; ++it) words.insert(it->str());
    }
  }
  return words;
}

// Looks at raw bytes without decoding. This works because UTF-8 continuation bytes are 0x80 to
// 0xBF and so never look like one of these lead bytes. For example, U+4E2D is E4 B8 AD, and its
// first byte falls in the range.
bool holdsCjk(const std::string& text) {
  // U+3000..U+9FFF and the full-width forms start with these UTF-8 lead bytes.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    // Plain char may be signed, in which case 0xE4 would be negative and miss the range; the cast
    // prevents that.
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((lead >= 0xE3 && lead <= 0xE9) || (lead == 0xEF && (next == 0xBC || next == 0xBD))) return true;
  }
  return false;
}

// Returns each match followed by a space, repeats included, or an empty string when there is none.
// Matching is by whole word and exact case: with "Level" in the set, neither "level" nor "Levels"
// counts.
std::string wordsFound(const std::string& text, const std::set<std::string>& words) {
  std::string found;
  const std::regex word("[A-Za-z]+");
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
    if (words.count(it->str())) found += it->str() + " ";
  }
  return found;
}

TEST(GameWords, EveryCommandShowsTheGameTextsInOneLanguage) {
  const std::set<std::string> english = tableEnglishWords();
  // With an empty set the Chinese half of the test would pass whatever was printed, so the table
  // must first have yielded these words.
  ASSERT_TRUE(english.count("Unlocked") && english.count("AHEAD") && english.count("Level"));
  struct Case {
    test::AddCommand add;
    std::vector<std::vector<std::string>> steps;  // run in order on one data folder; all output is checked
  };
  const std::vector<Case> cases = {
      {app::addRaceCommand, {{"race", "--mode", "time-attack", "--distance", "1000"}}},
      {app::addGarageCommand, {{"garage", "buy", "upgrade", "siren"}, {"garage", "buy", "upgrade", "speed"}, {"garage"}}},
      {app::addWheelCommand, {{"wheel", "spin"}, {"wheel", "buy-token"}, {"wheel", "spin"}}},
      {app::addCareerCommand, {{"career", "play", "0"}, {"career"}}},
      {app::addShowroomCommand, {{"showroom"}}},
      {app::addCarsCommand, {{"cars", "--car", "0"}}},
  };
  for (const Case& c : cases) {
    for (const char* lang : {"en", "zh"}) {
      SCOPED_TRACE(c.steps.front().front() + " --lang " + lang);
      // A new folder for each language, so purchases and spins from the English run cannot change
      // what the Chinese run prints.
      testing::TempDir dir;
      std::string all;
      for (const auto& step : c.steps) {
        const auto outcome = test::runCommand(
            c.add, app::AppOptions{.seed = 3, .dataDir = dir.path().string(), .lang = lang}, step);
        // Exit codes are not checked here; the text of a refused step is held to the same language
        // rule as any other.
        all += outcome.out + outcome.err;
      }
      if (std::string_view(lang) == "en") {
        EXPECT_FALSE(holdsCjk(all)) << all;
      } else {
        // Comparing the found words with an empty string, not testing a flag, makes a failure
        // print which words leaked through.
        EXPECT_EQ(wordsFound(all, english), "") << all;
      }
    }
  }
}

}  // namespace
}  // namespace nm
