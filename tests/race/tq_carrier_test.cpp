/*
 * Tests the career list's mission buttons, the wording of their lines and the start button in a
 * small hand-built scene instead of the real menu. Career stores the level, builds the objects and
 * steps one frame, after which the selected mission has filled the shared labels, moved the
 * marker, stored the last level and copied its race into the start button. Pressing start sends an
 * operation to the menu object, where MenuRecorder keeps it, and writes the race's keys. The tests
 * therefore read their results from Prefs, the labels, the start button's fields and the recorded
 * calls.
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

constexpr float kCarrierFrame = 0.02f;

// Stands in for the menu controller: records the operations the start button asks of it.
class MenuRecorder : public Component {
public:
  std::vector<std::pair<std::string, int>> calls;
  bool callOperation(std::string_view name, const OperationArg& arg) override {
    // get_if gives null when the argument holds something other than an int; such a call is
    // recorded as -1, a value that no expected call uses.
    const int* value = std::get_if<int>(&arg);
    calls.emplace_back(std::string(name), value ? *value : -1);
    return true;
  }
};

// A career list of `count` mission buttons with their status images, the shared labels, the marker and
// the start button, built while "CarrierLevel" holds `level`.
class Career {
public:
  // `level` counts the completed missions: with 3, missions 0 to 2 are done, 3 is current and the
  // later ones are locked. It may exceed `count`, which leaves a list without a current mission.
  Career(int count, int level) {
    Prefs::setInt(keys::kCarrierLevel, level);
    for (int line = 0; line < 4; ++line) info[static_cast<std::size_t>(line)] = &engine.createObject("Info").addComponent<Text>();
    GameObject& list = engine.createObject("Missions");
    for (int i = 0; i < count; ++i) {
      // Buttons stand 10 units apart on x, so the marker's position tells which mission is
      // selected: mission 3 puts it at x = 30.
      GameObject& button = engine.create(ObjectDef{.name = "Mission" + std::to_string(i), .parent = &list,
                                                   .localPosition = {static_cast<float>(i) * 10, 0, 0}});
      // The missions address their status images by child index, so the number and order of the
      // parts matter. Child 3 gets no Image.
      for (int child = 0; child < 5; ++child) {
        GameObject& part = engine.createObject("Part", &button);
        if (child != 3) part.addComponent<Image>();
      }
      auto& mission = button.addComponent<TQ_CarrierLevel>();
      mission.missionTitle = "TIME ATTACK";
      // The index is worked into the bonus lines and the distance so that a test can tell which
      // mission filled the labels: mission 3 gives "BONUS 3 COIN" and 4000. The fifth line takes
      // the place of the fourth on a completed mission.
      mission.info = {"ONE WAY", "120 KM/H MIN", "5 X COMBO IN 60 SEC", "BONUS " + std::to_string(i) + " COIN",
                      "REPLAY BONUS " + std::to_string(i) + " COIN"};
      mission.coin = 20000;
      mission.timeAttackDistance = 1000 * (i + 1);
      mission.missionNoText = &number;
      mission.missionTitleText = &title;
      mission.infoText = info;
      mission.selectedIcon = marker;
      mission.startButton = startObject;
      missions.push_back(&mission);
    }
    start.Handler = menuObject;
    // Without this frame the missions would not have started, and neither the status images nor
    // the first selection would be there to check.
    engine.step(kCarrierFrame);
  }

  // `child` must not be 3: that part has no Image, and the null result would be dereferenced.
  bool image(int mission, int child) const {
    return missions[static_cast<std::size_t>(mission)]->transform().child(child).gameObject().getComponent<Image>()->enabled();
  }

  // Members are built in the order declared, and the initializers below depend on it: the settings
  // are scoped before the constructor writes the level, and the engine exists before the objects
  // created in it. The engine is also destroyed before the settings are released.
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
    // Child 0 marks a locked mission, 1 the current one, and 2 and 4 together a completed one;
    // exactly one of the three states holds for each index.
    const bool completed = i < 3, current = i == 3, locked = i > 3;
    EXPECT_EQ(career.image(i, 0), locked) << i;
    EXPECT_EQ(career.image(i, 1), current) << i;
    EXPECT_EQ(career.image(i, 2), completed) << i;
    EXPECT_EQ(career.image(i, 4), completed) << i;
    EXPECT_EQ(career.missions[static_cast<std::size_t>(i)]->isActive, !locked) << i;
  }
  // Nothing has been pressed yet, so all these values come from the current mission selecting
  // itself. The stored index counts from 0 while the label counts from 1, and the distance is 1000
  // * (3 + 1).
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 3);
  EXPECT_EQ(career.number.text(), "4");
  EXPECT_EQ(career.title.text(), "计时挑战");
  EXPECT_EQ(career.info[3]->text(), "奖励 3 金币");
  EXPECT_EQ(career.start.timeAttackDistance, 4000);
  EXPECT_EQ(career.start.coin, 20000);
  EXPECT_EQ(career.marker.transform().position().x, 30);

  // A locked mission ignores its press.
  career.missions[5]->callOperation("missionSelected", {});
  // Had the press been taken, these would read 5, 6000 and "6".
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 3);
  EXPECT_EQ(career.start.timeAttackDistance, 4000);
  EXPECT_EQ(career.number.text(), "4");
}

TEST(TQ_CarrierLevel, ACompletedMissionPaysAnEighthAndShowsItsLastLine) {
  Career career(6, 3);
  career.missions[1]->missionSelected();
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 1);
  // A replay pays 20000 / 8 = 2500.
  EXPECT_EQ(career.start.coin, 2500);
  EXPECT_EQ(career.start.mode, "TIME ATTACK");
  EXPECT_EQ(career.start.timeAttackDistance, 2000);
  EXPECT_EQ(career.info[0]->text(), "单向");
  EXPECT_EQ(career.info[1]->text(), "最低时速 120 公里");
  EXPECT_EQ(career.info[2]->text(), "60 秒内 5 次连击");
  EXPECT_EQ(career.info[3]->text(), "重玩奖励 1 金币");
  EXPECT_EQ(career.number.text(), "2");
}

TEST(TQ_CarrierLevel, AFinishedCareerShowsItsFirstMission) {
  // With every mission completed none is current, so the selection falls back to index 0, which
  // pays the replay bonus.
  Career career(3, TQ_CarrierLevel::kMissionCount);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(career.image(i, 2)) << i;
  EXPECT_EQ(Prefs::getInt(keys::kCarrierLastLevel), 0);
  EXPECT_EQ(career.number.text(), "1");
  EXPECT_EQ(career.start.coin, 2500);
}

TEST(TQ_CarrierLevel, EnglishShowsTheTableWording) {
  Career career(2, 0);
  // The labels were already written in Chinese when Career was built; only the new selection below
  // writes them again in English.
  Prefs::setInt(kLanguageKey, 1);
  career.missions[0]->missionSelected();
  EXPECT_EQ(career.title.text(), "Time attack");
  EXPECT_EQ(career.info[0]->text(), "One Way");
  EXPECT_EQ(career.info[1]->text(), "120 KM/H MIN");
}

// Every line shape of the mission list, in both languages; the numbers stay as written.
TEST(TQ_CarrierLevel, NamesAndLinesInBothLanguages) {
  struct Case {
    std::string written, chinese, english;
  };
  const Case cases[] = {
      {"TWO WAY", "双向", "Two Way"},
      {"REACH THE LINE 1.5 KM AHEAD", "到达 1.5 公里外的终点", "REACH THE LINE 1.5 KM AHEAD"},
      {"IN 120 SEC", "限时 120 秒", "IN 120 SEC"},
      {"10 X COMBO IN 45 SEC", "45 秒内 10 次连击", "10 X COMBO IN 45 SEC"},
      {"EACH PASS WITHIN 2 SEC", "每次超车相隔不超过 2 秒", "EACH PASS WITHIN 2 SEC"},
      {"130 KM/H MIN", "最低时速 130 公里", "130 KM/H MIN"},
      {"ESCAPE 0.5 KM", "逃脱 0.5 公里", "ESCAPE 0.5 KM"},
      {"BONUS 500 COIN", "奖励 500 金币", "BONUS 500 COIN"},
      {"REPLAY BONUS 62 COIN", "重玩奖励 62 金币", "REPLAY BONUS 62 COIN"},
      // Not a known shape: shown as written rather than half translated.
      {"REACH THE LINE KM AHEAD", "REACH THE LINE KM AHEAD", "REACH THE LINE KM AHEAD"},
      {"BONUS 500 COINS", "BONUS 500 COINS", "BONUS 500 COINS"},
  };
  for (int language : {0, 1}) {
    Prefs::setInt(kLanguageKey, language);
    for (const Case& c : cases) EXPECT_EQ(TQ_CarrierLevel::InfoLine(c.written), language ? c.english : c.chinese) << c.written;
    EXPECT_EQ(TQ_CarrierLevel::GetName("COMBO"), language ? "Combo" : "连续超车");
    // Names match by exact case; an unknown one comes back as written.
    EXPECT_EQ(TQ_CarrierLevel::GetName("combo"), "combo");
  }
}

TEST(TQ_CarrierStart, EachModeCallsTheMenuThenWritesItsKeys) {
  struct Case {
    // In the expected values -1 means that the key was not written, while 0 is a value really
    // stored. `road` is 0 for one-way and 1 for two-way.
    const char* mode;
    bool isOneWay;
    const char* operation;  // nullptr: the menu is not called
    int argument;
    int road, comboLimit, distance;
    float time, speedLimit;
  };
  // A time attack hands its distance, 3000, to the menu as the argument and leaves the distance
  // key alone; an escape passes 3 and stores its 2500 under that same key. The last row shows that
  // modes match by exact case.
  const std::vector<Case> cases = {
      {"TIME ATTACK", true, "TimeAttackDistanceCarrier", 3000, 0, 0, -1, 90, -1},
      {"ESCAPE", false, "SelectModeCarrier", 3, 1, 0, 2500, -1, 110},
      {"COMBO", true, "TimeAttackDistanceCarrier", 0, 0, 6, -1, 45, -1},
      {"combo", true, nullptr, 0, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    Career career(1, 0);
    // Building Career has already selected a mission and stored keys. Clearing them lets the -1
    // defaults below show which keys StartCarrier itself writes.
    Prefs::deleteAll();
    TQ_CarrierStart& start = career.start;
    // Fields of all three modes are filled for every case, so a key written from another mode's
    // field shows up as a wrong number.
    start.mode = c.mode;
    start.isOneWay = c.isOneWay;
    start.timeAttackDistance = 3000;
    start.timeAttackTime = 90;
    start.escapeDistance = 2500;
    start.escapeMinSpeed = 110;
    start.comboPiece = 6;
    start.comboTime = 45;
    start.coin = 700;
    // The operation counts as handled even when the mode is unknown and nothing is called or
    // stored.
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
