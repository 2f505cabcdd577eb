/*
 * Plays the career screen and the localized labels in the real menu scene, with the game's own
 * content. Tests press buttons by name through Game, step frames, and then read components, stored
 * settings or the race that loads. A stored level or language goes in through Game's setUp
 * callback, because it must be there before the menu scene loads. After the career button is
 * pressed the missions need a frame to start before their states can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "foundation/localization.h"
#include "foundation/localized_label.h"
#include "foundation/prefs_keys.h"
#include "game_fixture.h"
#include "menu/kb_main_menu_handler.h"
#include "platform/resources/resources.h"
#include "platform/settings/prefs.h"
#include "platform/settings/temp_dir.h"
#include "race/kb_game_play_handler.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"
#include "scenes/button_names.h"

namespace nm {
namespace {

using testing::Game;

// Throws instead of returning null, so a missing mission fails the test with its index in the
// message. The reference belongs to the game's engine and must not outlive it.
const TQ_CarrierLevel& mission(const Game& game, int index) {
  const GameObject* button = game.engine.find(buttons::careerMission(index));
  if (!button || !button->getComponent<TQ_CarrierLevel>()) throw std::runtime_error("no mission " + std::to_string(index));
  return *button->getComponent<TQ_CarrierLevel>();
}

std::string textOf(const Game& game, std::string_view object) {
  const GameObject* found = game.engine.find(object);
  return found && found->getComponent<Text>() ? found->getComponent<Text>()->text() : "<none>";
}

TEST(CareerScreen, TwentyFiveMissionsInOrderMixTypesAndRoadsWithRisingBonuses) {
  Game game;
  ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
  game.runFrames(1);
  std::set<std::string> types;
  std::set<bool> roads;
  int previousCoin = 0;
  for (int i = 0; i < TQ_CarrierLevel::kMissionCount; ++i) {
    const TQ_CarrierLevel& m = mission(game, i);
    EXPECT_EQ(m.transform().siblingIndex(), i);
    EXPECT_EQ(m.isActive, i == 0) << i;
    // Bonuses must rise strictly, and as the comparison starts from 0 the first one must be
    // positive too.
    EXPECT_GT(m.coin, previousCoin) << i;
    previousCoin = m.coin;
    types.insert(m.missionTitle);
    roads.insert(m.isOneWay);
    for (const std::string& line : m.info) EXPECT_FALSE(line.empty()) << i;
  }
  // Indexes run from 0 to kMissionCount - 1, so this name is one past the last and must find no
  // button.
  EXPECT_EQ(game.engine.find(buttons::careerMission(TQ_CarrierLevel::kMissionCount)), nullptr);
  EXPECT_EQ(types, (std::set<std::string>{"TIME ATTACK", "ESCAPE", "COMBO"}));
  // A set of bools holds two entries only when both one-way and two-way missions occur.
  EXPECT_EQ(roads.size(), 2u);
  EXPECT_EQ(textOf(game, "CareerMissionNo"), "1");
  EXPECT_EQ(textOf(game, "CareerMissionTitle"), "计时挑战");
  EXPECT_FALSE(game.log.containsError(""));
}

TEST(CareerScreen, TheStartButtonStoresTheSelectedMissionsRaceBeforeTheRaceWakes) {
  struct Case {
    int level;
    const char* type;
    bool oneWay;
    int modeIndex;
  };
  for (const Case& c : {Case{7, "ESCAPE", false, 3}, Case{5, "COMBO", false, 2}}) {
    SCOPED_TRACE(c.type);
    // The stored level equals the index of the mission under test, which makes it the current one:
    // unlocked, and paying its full bonus instead of the replay share.
    Game game(kMenuSceneBuildIndex, [&] { Prefs::setInt(keys::kCarrierLevel, c.level); });
    ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
    game.runFrames(1);
    const TQ_CarrierLevel& m = mission(game, c.level);
    // The indexes 7 and 5 rely on the order of the mission list. If that order changes, the test
    // stops here rather than at a puzzling key further down.
    ASSERT_EQ(m.missionTitle, c.type);
    ASSERT_EQ(m.isOneWay, c.oneWay);
    ASSERT_TRUE(game.press(buttons::careerMission(c.level)));
    ASSERT_TRUE(game.press(std::string(buttons::kCareerStart)));
    EXPECT_EQ(Prefs::getInt(keys::kSelectedModeIndex), c.modeIndex);
    // The key runs opposite to the flag: 1 stands for two-way, while isOneWay is false.
    EXPECT_EQ(Prefs::getInt(keys::kIsOneWay), 1);  // two-way
    EXPECT_EQ(Prefs::getInt(keys::kEkCoin), m.coin);
    if (c.modeIndex == 3) {
      // An escape's distance shares the key of the time attack distance.
      EXPECT_EQ(Prefs::getInt(keys::kTimeAttackDistance), m.escapeDistance);
      EXPECT_EQ(Prefs::getFloat(keys::kEscapeSpeedLimit), m.escapeMinSpeed);
      // The default of -1 tells a stored 0 from a key that was never written; the combo branch
      // checks its distance the same way.
      EXPECT_EQ(Prefs::getInt(keys::kComboLimit, -1), 0);
    } else {
      EXPECT_EQ(Prefs::getInt(keys::kTimeAttackDistance, -1), 0);
      EXPECT_EQ(Prefs::getInt(keys::kComboLimit), m.comboPiece);
      EXPECT_NE(m.comboPiece, 0);
      EXPECT_EQ(Prefs::getFloat(keys::kTimeAttackTime), m.comboTime);
    }
    // The race scene loads while frames run; this waits at most 10 seconds of game time, which is
    // 500 frames of 0.02.
    ASSERT_TRUE(game.runUntil([&] { return KB_GamePlayHandler::Instance() != nullptr; }, 10));
    const KB_GamePlayHandler* race = KB_GamePlayHandler::Instance();
    EXPECT_EQ(race->selectedModeIndex, c.modeIndex);
    EXPECT_FALSE(race->isOneWay);
    // A combo race has no finish line; an escape's waits for the chase.
    game.runFrames(1);  // the finish line goes at the end of the race's first frame
    if (c.modeIndex == 2) {
      EXPECT_FALSE(race->Finish);
    }
  }
}

TEST(CareerScreen, ALockedMissionIgnoresItsPress) {
  // With level 2, missions 0 and 1 are completed and 2 is current, so mission 6 is locked and the
  // number label reads "3".
  Game game(kMenuSceneBuildIndex, [] { Prefs::setInt(keys::kCarrierLevel, 2); });
  ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
  game.runFrames(1);
  const GameObject* start = game.engine.find(buttons::kCareerStart);
  ASSERT_NE(start, nullptr);
  const int coin = start->getComponent<TQ_CarrierStart>()->coin;
  // The press itself succeeds, because a locked button can still be pressed; it is the mission
  // that ignores it.
  EXPECT_TRUE(game.press(buttons::careerMission(6)));
  game.runFrames(1);
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 2);
  EXPECT_EQ(textOf(game, "CareerMissionNo"), "3");
  EXPECT_EQ(start->getComponent<TQ_CarrierStart>()->coin, coin);
}

TEST(CareerScreen, AMissionBonusOutsideItsRangeIsRefusedAndPaysNothing) {
  testing::TempDir content;
  // The edit is made in a copy, so the real content stays as it is for other tests.
  std::filesystem::copy(Resources::contentRoot(), content.path(), std::filesystem::copy_options::recursive);
  const auto file = content.path() / "career" / "missions.json";
  std::ifstream in(file);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first mission's bonus, whatever it is today.
  const auto at = text.find("\"coin\": ");
  ASSERT_NE(at, std::string::npos);
  // Replaces everything from the key up to the next comma. The new number is the largest 32-bit
  // int, so it still reads as an int and is refused for its range.
  text.replace(at, text.find(',', at) - at, "\"coin\": 2147483647");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game loads it.
  std::ofstream(file) << text;
  const auto previous = Resources::contentRoot();
  Resources::setContentRoot(content.path());
  {
    // The inner scope ends this game before the previous content root is put back.
    Game game;
    ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
    game.runFrames(1);
    // Only the faulty bonus becomes 0; the mission stays in the list and the next one keeps its
    // own.
    EXPECT_EQ(mission(game, 0).coin, 0);
    EXPECT_GT(mission(game, 1).coin, 0);
    EXPECT_TRUE(game.log.containsError("career/missions.json: mission 0: coin 2147483647 is outside 0..1000000"));
  }
  Resources::setContentRoot(previous);
}

TEST(MenuCareer, ALockedMissionsPressSaysWhichMissionComesFirst) {
  Game game;
  ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
  game.runFrames(2);  // the missions show their states once they start
  EXPECT_EQ(game.engine.find("CareerLockedNote"), nullptr);
  ASSERT_TRUE(game.press(buttons::careerMission(6)));
  const GameObject* note = game.engine.find("CareerLockedNote");
  ASSERT_NE(note, nullptr);
  // No mission is completed yet, so the note names number 1, the first one open, and not the one
  // just before the pressed mission.
  EXPECT_EQ(note->getComponent<Text>()->text(), "请先完成第 1 关");
  // Selecting an open mission takes the note away again.
  ASSERT_TRUE(game.press(buttons::careerMission(0)));
  EXPECT_EQ(game.engine.find("CareerLockedNote"), nullptr);
}

TEST(LocalizedLabels, SceneLabelsTheTableNamesShowTheChosenLanguage) {
  struct Case {
    int language;  // -1: not stored
    const char* purchased;
    const char* career;
  };
  for (const Case& c : {Case{-1, "购买成功", "生涯"}, Case{0, "购买成功", "生涯"}, Case{1, "Purchase complete", "Career"}}) {
    SCOPED_TRACE(c.language);
    Game game(kMenuSceneBuildIndex, [&] {
      // For -1 the key stays absent, which has to give the same Chinese text as a stored 0.
      if (c.language >= 0) Prefs::setInt(kLanguageKey, c.language);
    });
    ASSERT_TRUE(game.press(std::string(buttons::kCareer)));
    EXPECT_EQ(textOf(game, "CareerText"), c.career);
    // The purchase dialog of the showroom wakes its label when it is first shown.
    ASSERT_TRUE(game.press(std::string(buttons::kCareerBack)));
    ASSERT_TRUE(game.press(std::string(buttons::kShowroom)));
    GameObject* shown = KB_MainMenuHandler::Instance()->buyCarOkPanel.get();
    ASSERT_NE(shown, nullptr);
    // Shows the dialog directly, so the test needs neither a purchase nor the money for one.
    shown->setActive(true);
    const GameObject* purchased = game.engine.find("BuyCarOkPanelText");
    ASSERT_NE(purchased, nullptr);
    EXPECT_NE(purchased->getComponent<LocalizedLabel>(), nullptr);
    EXPECT_EQ(purchased->getComponent<Text>()->text(), c.purchased);
    // The counter-case: this label carries no LocalizedLabel, so not every text in the scene is
    // given one.
    EXPECT_EQ(game.engine.find("CurrencyLabel")->getComponent<LocalizedLabel>(), nullptr);
  }
}

TEST(LocalizedLabels, EveryEntryOfTheTableHasItsChineseAndEnglishText) {
  const Asset table = Resources::load(LocalizationLookup::kTablePath);
  ASSERT_TRUE(table.text);
  const JsonLocalizationModel model = parseLocalizationTable(table.text->text, "table");
  // An empty table would let the loops below pass without checking anything.
  ASSERT_FALSE(model.AllData.empty());
  for (const LocalizationScenceDataModel& scene : model.AllData) {
    for (const LocalizationDataModel& entry : scene.Data) {
      // Stops the test before the two reads below could go past the end. The index is the stored
      // language number: 0 is Chinese, 1 is English.
      ASSERT_GE(entry.TextLanguage.size(), 2u) << entry.TextName;
      EXPECT_FALSE(entry.TextLanguage[0].empty()) << entry.TextName;
      EXPECT_FALSE(entry.TextLanguage[1].empty()) << entry.TextName;
    }
  }
}

}  // namespace
}  // namespace nm
