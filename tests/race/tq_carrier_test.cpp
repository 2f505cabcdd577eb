/*
 * Checks the career screen from the stored level to the settings a race will read. Each mission
 * button compares its place in the list with that level, shows itself as completed, current or
 * locked, and when selected fills the shared labels and the start button's fields. The start
 * button then calls an operation on the menu and writes the keys for its mode. Stored settings
 * link these steps, so the level has to be written before the missions start, and one engine step
 * must pass before the initial selection can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/localization.h"
#include "foundation/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/settings/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/tq_carrier_level.h"
#include "race/tq_carrier_start.h"

namespace nm {
namespace {

constexpr float kFrame = 0.02f;

// Stands in for the menu controller: records the operations the start button asks of it.
class MenuRecorder : public Component {
public:
  std::vector<std::pair<std::string, int>> calls;
  // Accepts every operation name. An argument that is not an int is recorded as -1, so a wrongly
  // typed call cannot pass for one of the expected arguments.
  bool callOperation(std::string_view name, const OperationArg& arg) override {
    const int* value = std::get_if<int>(&arg);
    calls.emplace_back(std::string(name), value ? *value : -1);
    return true;
  }
};

// A career list of `count` mission buttons with their status images, the shared labels, the marker and
// the start button, built while "CarrierLevel" holds `level`.
class Career {
public:
  Career(int count, int level) {
    // Runs after the members below are constructed but before any mission exists, so the missions
    // start with this level already stored.
    Prefs::setInt(keys::kCarrierLevel, level);
    for (int line = 0; line < 4; ++line) info[static_cast<std::size_t>(line)] = &engine.createObject("Info").addComponent<Text>();
    GameObject& list = engine.createObject("Missions");
    for (int i = 0; i < count; ++i) {
      // Buttons stand 10 units apart, so the marker's x tells which mission it was moved to: 30
      // means mission 3.
      GameObject& button = engine.create(ObjectDef{.name = "Mission" + std::to_string(i), .parent = &list,
                                                   .localPosition = {static_cast<float>(i) * 10, 0, 0}});
      // Status images are found by child index: 0 locked, 1 current, 2 and 4 completed. Child 3
      // carries no Image, so image() must not be asked for it.
      for (int child = 0; child < 5; ++child) {
        GameObject& part = engine.createObject("Part", &button);
        if (child != 3) part.addComponent<Image>();
      }
      auto& mission = button.addComponent<TQ_CarrierLevel>();
      mission.missionTitle = "TIME ATTACK";
      // Five lines share four labels. The last label shows the BONUS line for the current mission
      // and the DONE line for a completed one; the number in each identifies the mission.
      mission.info = {"ONE WAY", "120 KM/H MIN", "5 X COMBO IN 60 SEC", "BONUS " + std::to_string(i), "DONE " + std::to_string(i)};
      mission.coin = 20000;
      // Differs per mission, so the start button's distance reveals which one filled it: mission 3
      // gives 4000.
      mission.timeAttackDistance = 1000 * (i + 1);
      mission.missionNoText = &number;
      mission.missionTitleText = &title;
      mission.infoText = info;
      mission.selectedIcon = marker;
      mission.startButton = startObject;
      missions.push_back(&mission);
    }
    start.Handler = menuObject;
    // The missions start in this frame, and one of them selects itself without a press.
    engine.step(kFrame);
  }

  bool image(int mission, int child) const {
    return missions[static_cast<std::size_t>(mission)]->transform().child(child).gameObject().getComponent<Image>()->enabled();
  }

  // Members are constructed in this order: the settings scope precedes every stored value, and the
  // engine must exist before the objects created from it.
  ScopedPrefs prefs;
  Engine engine;
  Text& number = engine.createObject("No").addComponent<Text>();
  Text& title = engine.createObject("Title").addComponent<Text>();
  std::array<Handle<Text>, 4> info;
  GameObject& marker = engine.createObject("Marker");
  GameObject& startObject = engine.createObject("Start");
  TQ_CarrierStart& start = startObject.addComponent<TQ_CarrierStart>();
  GameObject& menuObject = engine.createObject("Menu");
  MenuRecorder& menu = menuObject.addComponent<MenuRecorder>();
  std::vector<TQ_CarrierLevel*> missions;
};

TEST(TQ_CarrierLevel, LevelThreeShowsCompletedCurrentAndLockedAndSelectsTheCurrentAtStart) {
  Career career(6, 3);
  for (int i = 0; i < 6; ++i) {
    // The level counts completed missions, so as a zero-based index it also names the current one:
    // level 3 completes 0 to 2, opens 3 and locks 4 and 5.
    const bool completed = i < 3, current = i == 3, locked = i > 3;
    EXPECT_EQ(career.image(i, 0), locked) << i;
    EXPECT_EQ(career.image(i, 1), current) << i;
    EXPECT_EQ(career.image(i, 2), completed) << i;
    EXPECT_EQ(career.image(i, 4), completed) << i;
    EXPECT_EQ(career.missions[static_cast<std::size_t>(i)]->isActive, !locked) << i;
  }
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 3);
  // The stored index is zero-based while the label counts from one, so index 3 reads as 4.
  EXPECT_EQ(career.number.text(), "4");
  EXPECT_EQ(career.title.text(), "计时挑战");
  EXPECT_EQ(career.info[3]->text(), "BONUS 3");
  EXPECT_EQ(career.start.timeAttackDistance, 4000);
  EXPECT_EQ(career.start.coin, 20000);
  EXPECT_EQ(career.marker.transform().position().x, 30);

  // A locked mission ignores its press.
  career.missions[5]->callOperation("missionSelected", {});
  // Mission 5 would have stored 5, a distance of 6000 and the number 6, so the unchanged values
  // show that the press had no effect.
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 3);
  EXPECT_EQ(career.start.timeAttackDistance, 4000);
  EXPECT_EQ(career.number.text(), "4");
}

TEST(TQ_CarrierLevel, ACompletedMissionPaysAnEighthAndShowsItsLastLine) {
  Career career(6, 3);
  career.missions[1]->missionSelected();
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 1);
  // 20000 / 8 = 2500; the current mission in the test above offers the full 20000.
  EXPECT_EQ(career.start.coin, 2500);
  EXPECT_EQ(career.start.mode, "TIME ATTACK");
  EXPECT_EQ(career.start.timeAttackDistance, 2000);
  EXPECT_EQ(career.info[0]->text(), "单向");
  EXPECT_EQ(career.info[1]->text(), "120 公里/小时 最小");
  // Only known words are replaced, so IN stays as written between the translated parts.
  EXPECT_EQ(career.info[2]->text(), "5 次超车 IN 60 秒");
  EXPECT_EQ(career.info[3]->text(), "DONE 1");
  EXPECT_EQ(career.number.text(), "2");
}

TEST(TQ_CarrierLevel, AFinishedCareerShowsItsFirstMission) {
  // With every mission completed there is no current one to select. The selection falls back to
  // index 0, which pays the reduced coin like other completed missions.
  Career career(3, TQ_CarrierLevel::kMissionCount);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(career.image(i, 2)) << i;
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 0);
  EXPECT_EQ(career.number.text(), "1");
  EXPECT_EQ(career.start.coin, 2500);
}

TEST(TQ_CarrierLevel, EnglishShowsTheTitleAndLinesAsWritten) {
  Career career(2, 0);
  // The language changes after the labels were first filled, so selecting again must read the
  // setting anew.
  Prefs::setInt(kLanguageKey, 1);
  career.missions[0]->missionSelected();
  EXPECT_EQ(career.title.text(), "TIME ATTACK");
  EXPECT_EQ(career.info[1]->text(), "120 KM/H MIN");
}

TEST(TQ_CarrierLevel, NamesAndUnits) {
  EXPECT_EQ(TQ_CarrierLevel::GetName("TIME ATTACK"), "计时挑战");
  EXPECT_EQ(TQ_CarrierLevel::GetName("ESCAPE"), "逃脱");
  EXPECT_EQ(TQ_CarrierLevel::GetName("COMBO"), "连续超车");
  // Names match by exact case, and an unknown name comes back unchanged.
  EXPECT_EQ(TQ_CarrierLevel::GetName("combo"), "combo");
  EXPECT_EQ(TQ_CarrierLevel::ReplaceUnits("120 KM/H MIN"), "120 公里/小时 最小");
  EXPECT_EQ(TQ_CarrierLevel::ReplaceUnits("5 X COMBO IN 60 SEC"), "5 次超车 IN 60 秒");
  // Replacement also works inside a longer word and on repeats, so SECSEC becomes two translated
  // units.
  EXPECT_EQ(TQ_CarrierLevel::ReplaceUnits("TWO WAY, 100 COIN, SECSEC"), "双向, 100 金币, 秒秒");
  EXPECT_EQ(TQ_CarrierLevel::ReplaceUnits("sec km"), "sec km");
}

TEST(TQ_CarrierStart, EachModeCallsTheMenuThenWritesItsKeys) {
  struct Case {
    const char* mode;
    bool isOneWay;
    const char* operation;  // nullptr: the menu is not called
    int argument;
    // An expected -1 means the key must not have been written, since the reads below use -1 as
    // their default.
    int road, comboLimit, distance;
    float time, speedLimit;
  };
  // A one-way road is stored as 0 and a two-way road as 1. TIME ATTACK hands its distance to the
  // menu and leaves the distance key alone, while ESCAPE writes 2500 there. Modes other than COMBO
  // store a combo limit of 0. The lower-case row matches no mode, so its -1 values are never
  // compared.
  const std::vector<Case> cases = {
      {"TIME ATTACK", true, "TimeAttackDistanceCarrier", 3000, 0, 0, -1, 90, -1},
      {"ESCAPE", false, "SelectModeCarrier", 3, 1, 0, 2500, -1, 110},
      {"COMBO", true, "TimeAttackDistanceCarrier", 0, 0, 6, -1, 45, -1},
      {"combo", true, nullptr, 0, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    Career career(1, 0);
    // Building the career already stored a level and a selection; clearing them leaves only what
    // StartCarrier writes.
    Prefs::deleteAll();
    TQ_CarrierStart& start = career.start;
    start.mode = c.mode;
    start.isOneWay = c.isOneWay;
    // Every mode's fields are filled in each case, so a mode that reads another's field yields a
    // wrong number.
    start.timeAttackDistance = 3000;
    start.timeAttackTime = 90;
    start.escapeDistance = 2500;
    start.escapeMinSpeed = 110;
    start.comboPiece = 6;
    start.comboTime = 45;
    start.coin = 700;
    // The operation counts as handled even when the mode is unknown and nothing is started.
    EXPECT_TRUE(start.callOperation("StartCarrier", {}));
    if (!c.operation) {
      EXPECT_TRUE(career.menu.calls.empty()) << c.mode;
      EXPECT_FALSE(Prefs::hasKey(keys::kEkCoin)) << c.mode;
      continue;
    }
    ASSERT_EQ(career.menu.calls.size(), 1u) << c.mode;
    EXPECT_EQ(career.menu.calls[0], (std::pair<std::string, int>{c.operation, c.argument})) << c.mode;
    EXPECT_EQ(Prefs::getInt(keys::kIsOneWay, -1), c.road) << c.mode;
    EXPECT_EQ(Prefs::getInt(keys::kComboLimit, -1), c.comboLimit) << c.mode;
    EXPECT_EQ(Prefs::getInt(keys::kEkCoin), 700) << c.mode;
    EXPECT_EQ(Prefs::getInt(keys::kTimeAttackDistance, -1), c.distance) << c.mode;
    EXPECT_EQ(Prefs::getFloat(keys::kTimeAttackTime, -1), c.time) << c.mode;
    EXPECT_EQ(Prefs::getFloat(keys::kEscapeSpeedLimit, -1), c.speedLimit) << c.mode;
  }
}

}  // namespace
}  // namespace nm
