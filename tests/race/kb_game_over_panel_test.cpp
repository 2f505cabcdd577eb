/*
 * Checks the results screen shown after a race. The died event starts a wait of one real second,
 * after which the panel reads the totals from the player car, writes the labels, activates the
 * content, refreshes the experience display and sends the reveal messages. Since the car is read
 * at the end of the wait, values that arrive in between still count, and a car destroyed meanwhile
 * leaves the panel hidden.
 */
#include "race/kb_game_over_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "platform/settings/prefs.h"
#include "race/kb_player_handler.h"
#include "race/tq_exp_system.h"

namespace nm {
namespace {

// Records the messages that reach its object, in order.
class MessageLog : public Component {
public:
  bool callOperation(std::string_view name, const OperationArg&) override {
    // Returns true for whatever name arrives, so any message sent to the object is both handled
    // and logged.
    received.emplace_back(name);
    return true;
  }
  std::vector<std::string> received;
};

// A results canvas: the panel with its experience display and hidden content, and a finished player car.
class KB_GameOverPanelTest : public ::testing::Test {
protected:
  // The four coin rates differ, so a row that used the wrong rate would show a wrong number. The
  // stored experience of 500 lies below the first level limit.
  KB_GameOverPanelTest() {
    GameSettings& settings = GameSettings::instance();
    settings._totalDistanceMoneyMP = 100;
    settings._totalNearMissMoneyMP = 20;
    settings._totalOverspeedMoneyMP = 3;
    settings._totalOppositeDirectionMP = 5;
    Prefs::setInt(keys::kExp, 500);

    Engine::SceneBuild build(engine);
    player = &engine.create(ObjectDef{.name = "Car(Clone)", .tag = "Player"}).addComponent<KB_PlayerHandler>();
    GameObject& root = engine.createObject("GameOverPanel");
    GameObject& contentObject = engine.create(ObjectDef{.name = "Content", .active = false, .parent = &root});
    panel = &root.addComponent<KB_GameOverPanel>();
    panel->content = contentObject;
    // The loop takes the addresses of the handles in order to fill them. Each label starts as "-",
    // which lets a test tell a label that was not written from one that was set to 0.
    for (Handle<Text>* label :
         {&panel->totalScore, &panel->totalMoney, &panel->totalToken, &panel->totalDistance, &panel->totalNearMiss,
          &panel->totalOverspeed, &panel->totalOppositeDirection, &panel->totalDistanceMoney,
          &panel->totalNearMissMoney, &panel->totalOverspeedMoney, &panel->totalOppositeDirectionMoney}) {
      *label = engine.createObject("Label", &contentObject).addComponent<Text>("-");
    }
    messages = &engine.createObject("Reveal", &contentObject).addComponent<MessageLog>();
    exp = &root.addComponent<TQ_ExpSystem>();
    exp->expLevelLimits = std::vector<int>(23, 0);
    // The limits are 1000, 2000 and so on up to 23000, so 500 shows level 0 and 1500 shows level
    // 1.
    for (int i = 0; i < 23; ++i) exp->expLevelLimits[static_cast<std::size_t>(i)] = 1000 * (i + 1);
    exp->expLvlText = engine.createObject("ExpLvl", &root).addComponent<Text>("?");
  }

  // The fractions are picked to tell flooring from rounding: 1234.9 points must show 1234, while
  // 3.456 km shows as 3.46.
  void finishRace() {
    player->score = 1234.9f;
    player->distance = 3.456f;
    player->nearMisses = 7;
    player->highSpeedTotal = 12.34f;
    player->opposideDirectionTotal = 5.55f;
    player->tokenForGame = 2;
    Prefs::setInt(keys::kExp, 1500);  // the payout has raised the experience
  }

  void runRealSeconds(float seconds) {
    // Adding a half before the cast rounds to the nearest frame count. Without it a quotient such
    // as 47.9999 would drop a frame.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.step(0.02f);
  }

  ScopedPrefs prefs;
  Engine engine;
  KB_PlayerHandler* player = nullptr;
  KB_GameOverPanel* panel = nullptr;
  TQ_ExpSystem* exp = nullptr;
  MessageLog* messages = nullptr;
};

TEST_F(KB_GameOverPanelTest, OneRealSecondAfterTheEndShowsTheTotalsAndStartsTheReveal) {
  engine.step(0.02f);
  EXPECT_EQ(exp->expLvlText->text(), "0");
  finishRace();
  engine.setTimeScale(0);  // the race controller freezes time at about the same moment
  KB_PlayerHandler::OnPlayerDied().raise(player);
  // This is 48 frames, 0.96 s, and the next run adds three more to reach 1.02 s, so the two checks
  // stand on either side of the one-second wait.
  runRealSeconds(0.96f);
  EXPECT_FALSE(panel->content->activeSelf());
  EXPECT_EQ(panel->totalScore->text(), "-");
  runRealSeconds(0.06f);
  ASSERT_TRUE(panel->content->activeSelf());

  struct Case {
    const char* what;
    Handle<Text> label;
    std::string shown;
  };
  // The money rows drop the fraction: 3.456 x 100 is 345.6 and gives 345, and 5.55 x 5 is 27.75
  // and gives 27. The distance and time rows are rounded for display instead.
  const std::vector<Case> cases{
      {"points, floored", panel->totalScore, "1234"},
      {"km", panel->totalDistance, "3.46"},
      {"near misses", panel->totalNearMiss, "7"},
      {"seconds at high speed", panel->totalOverspeed, "12.3"},
      {"seconds in the oncoming lanes", panel->totalOppositeDirection, "5.6"},
      {"floor(3.456 km x 100)", panel->totalDistanceMoney, "345"},
      {"20 x 7", panel->totalNearMissMoney, "140"},
      {"floor(12.34 s x 3)", panel->totalOverspeedMoney, "37"},
      {"floor(5.55 s x 5)", panel->totalOppositeDirectionMoney, "27"},
      {"not written by the controller", panel->totalMoney, "0"},
      {"tokens", panel->totalToken, "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.label->text(), c.shown) << c.what;
  EXPECT_EQ(exp->expLvlText->text(), "1") << "the experience display was refreshed";
  // The order is part of the contract. GetNumber makes a counting label parse its text, so it must
  // follow the writing of the totals.
  EXPECT_EQ(messages->received, (std::vector<std::string>{"Animate", "GetNumber"}));
}

TEST_F(KB_GameOverPanelTest, EveryDiedEventWritesTheResultsAgainWithTheFinalCoins) {
  engine.step(0.02f);
  finishRace();
  KB_PlayerHandler::OnPlayerDied().raise(player);
  // Set after the event but within the wait, which shows that the coins are read when the labels
  // are written.
  panel->moneySon = 812;
  runRealSeconds(1.1f);
  EXPECT_EQ(panel->totalMoney->text(), "812");
  panel->totalMoney->setText("-");
  KB_PlayerHandler::OnPlayerDied().raise(player);
  runRealSeconds(1.1f);
  EXPECT_EQ(panel->totalMoney->text(), "812");
  // Two messages for each of the two events, so the second event runs the whole reveal again.
  EXPECT_EQ(messages->received.size(), 4u);
}

TEST_F(KB_GameOverPanelTest, ListensOnlyWhileEnabled) {
  engine.step(0.02f);
  panel->setEnabled(false);
  KB_PlayerHandler::OnPlayerDied().raise(player);
  runRealSeconds(1.1f);
  EXPECT_FALSE(panel->content->activeSelf());
}

TEST_F(KB_GameOverPanelTest, CarGoneBeforeTheResultsShowsNothing) {
  engine.step(0.02f);
  LogCapture log;
  KB_PlayerHandler::OnPlayerDied().raise(player);
  // The car goes during the wait, so the panel has to test its reference again when the second is
  // over, not just when the event arrives.
  engine.destroy(player->gameObject());
  runRealSeconds(1.1f);
  EXPECT_FALSE(panel->content->activeSelf());
  EXPECT_TRUE(log.contains("player car is gone"));
}

}  // namespace
}  // namespace nm
