/*
 * Checks how stored experience points become a level, a slider range and two labels. The tests
 * store points in the preferences, build a display with a chosen threshold table, and refresh it
 * by a direct call, a frame step or a message. The points have to be stored before the refresh,
 * since that is when they are read. The widget pointers in the fixture belong to the display built
 * last, so a loop must finish its checks on one display before it builds the next.
 */
#include "race/tq_exp_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

// 1000, 3000, 6000, ...: threshold i is 1000 * (i + 1) * (i + 2) / 2.
std::vector<int> thresholds(int count) {
  std::vector<int> t;
  for (int i = 0; i < count; ++i) t.push_back(1000 * (i + 1) * (i + 2) / 2);
  return t;
}

class TQ_ExpSystemTest : public ::testing::Test {
protected:
  // The widgets of one experience display, the component not yet woken.
  TQ_ExpSystem& makeDisplay(std::vector<int> limits) {
    // Another call adds a second "Exp" object to the same engine and moves the three pointers to
    // the new widgets; earlier displays stay behind.
    GameObject& panel = engine_.createObject("Exp");
    slider_ = &engine_.createObject("ExpBar", &panel).addComponent<Slider>();
    // The text "unchanged" is a marker: a test that still finds it knows the refresh wrote
    // nothing.
    caption_ = &engine_.createObject("ExpText", &panel).addComponent<Text>("unchanged");
    level_ = &engine_.createObject("ExpLvl", &panel).addComponent<Text>("unchanged");
    TQ_ExpSystem& exp = panel.addComponent<TQ_ExpSystem>();
    exp.expLevelLimits = std::move(limits);
    exp.expSlider = slider_;
    exp.expText = caption_;
    exp.expLvlText = level_;
    return exp;
  }

  ScopedPrefs prefs_;
  Engine engine_;
  Slider* slider_ = nullptr;
  Text* caption_ = nullptr;
  Text* level_ = nullptr;
};

TEST_F(TQ_ExpSystemTest, LevelIsTheHighestThresholdStrictlyExceeded) {
  const std::vector<int> t = thresholds(23);
  struct Case {
    int points;
    int level;
    float barMin;
    float barMax;
    std::string caption;
  };
  // With 23 thresholds, t[20] is 231000, t[21] is 253000 and t[22] is 276000. So 253000 points
  // still give level 21, 253001 give level 22, and 281000 stay at level 22 although they exceed
  // t[22].
  const std::vector<Case> cases = {
      {0, 0, 0, 1000, "经验 0/1000"},
      {1000, 0, 0, 1000, "经验 1000/1000"},  // reaching a threshold is not enough
      {1001, 1, 1000, 3000, "经验 1001/3000"},
      {3000, 1, 1000, 3000, "经验 3000/3000"},
      {t[21], 21, float(t[20]), float(t[21]), "经验 " + std::to_string(t[21]) + "/" + std::to_string(t[21])},
      {t[21] + 1, 22, float(t[21]), float(t[22]),
       "经验 " + std::to_string(t[21] + 1) + "/" + std::to_string(t[22])},
      {t[22] + 5000, 22, float(t[21]), float(t[22]),  // thresholds past T[21] do not raise the level
       "经验 " + std::to_string(t[22] + 5000) + "/" + std::to_string(t[22])},
  };
  for (const Case& c : cases) {
    Prefs::setInt(keys::kExp, c.points);
    TQ_ExpSystem& exp = makeDisplay(t);
    exp.RefreshExp();
    EXPECT_EQ(exp.exp, c.points);
    EXPECT_EQ(exp.expLevel, c.level) << c.points;
    EXPECT_EQ(slider_->minValue(), c.barMin) << c.points;
    EXPECT_EQ(slider_->maxValue(), c.barMax) << c.points;
    // Points beyond the bar are clamped to its maximum: 281000 points show as 276000, while the
    // caption keeps the full number.
    EXPECT_EQ(slider_->value(), std::min(float(c.points), c.barMax)) << c.points;
    EXPECT_EQ(caption_->text(), c.caption);
    EXPECT_EQ(level_->text(), std::to_string(c.level));
  }
}

TEST_F(TQ_ExpSystemTest, RefreshesOnStartAndByNameAndKeepsItsLevelBelowTheFirstThreshold) {
  Prefs::setInt(keys::kExp, 3500);
  TQ_ExpSystem& exp = makeDisplay(thresholds(23));
  // One frame is enough for the component to start and refresh itself. 3500 exceeds 1000 and 3000
  // but not 6000, which gives level 2.
  engine_.step(0.02f);
  EXPECT_EQ(exp.expLevel, 2);
  EXPECT_EQ(caption_->text(), "经验 3500/6000");

  Prefs::setInt(keys::kExp, 7000);
  // The message finds the method by its name, so renaming RefreshExp without its registered name
  // would fail here.
  EXPECT_TRUE(exp.gameObject().sendMessage("RefreshExp"));
  EXPECT_EQ(level_->text(), "3");

  // No threshold exceeded: the level last computed stays, the points are shown against its bar.
  Prefs::setInt(keys::kExp, 10);
  exp.RefreshExp();
  EXPECT_EQ(exp.expLevel, 3);
  EXPECT_EQ(caption_->text(), "经验 10/10000");
  EXPECT_EQ(slider_->value(), 6000);  // clamped to the bar
}

TEST_F(TQ_ExpSystemTest, TooFewThresholdsLeaveTheWidgetsAlone) {
  struct Case {
    int limits;
    int points;
    int levelAfter;
  };
  // 22 thresholds end at index 21. 253001 points exceed that last one and give level 22, but the
  // upper end of its bar would be index 22, which is absent.
  const std::vector<Case> cases = {
      {21, 5000, 0},                      // stops before the level
      {22, thresholds(22)[21] + 1, 22},   // level 22 computed, but it has no bar
      {0, 5000, 0},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Prefs::setInt(keys::kExp, c.points);
    TQ_ExpSystem& exp = makeDisplay(thresholds(c.limits));
    exp.RefreshExp();
    EXPECT_TRUE(log.containsError("TQ_ExpSystem")) << c.limits;
    EXPECT_EQ(exp.expLevel, c.levelAfter) << c.limits;
    EXPECT_EQ(caption_->text(), "unchanged");
    EXPECT_EQ(level_->text(), "unchanged");
    // A slider that was never given a range has a maximum of 1.
    EXPECT_EQ(slider_->maxValue(), 1);
  }

  // 22 thresholds are enough below the top level.
  Prefs::setInt(keys::kExp, 1001);
  // 1001 points give level 1, whose bar needs just the first two thresholds.
  TQ_ExpSystem& exp = makeDisplay(thresholds(22));
  exp.RefreshExp();
  EXPECT_EQ(caption_->text(), "经验 1001/3000");
}

TEST_F(TQ_ExpSystemTest, ALevelOutsideTheTableFromSceneDataIsAnErrorNotACrash) {
  LogCapture log;
  Prefs::setInt(keys::kExp, 0);
  TQ_ExpSystem& exp = makeDisplay(thresholds(23));
  // Zero points exceed no threshold, so the refresh keeps this level and takes it to the bar
  // lookup, where 40 lies outside the 23 entries.
  exp.expLevel = 40;
  exp.RefreshExp();
  EXPECT_TRUE(log.containsError("level 40"));
  EXPECT_EQ(caption_->text(), "unchanged");
}

TEST_F(TQ_ExpSystemTest, MissingWidgetsAreSkippedWithAWarning) {
  LogCapture log;
  Prefs::setInt(keys::kExp, 1001);
  TQ_ExpSystem& exp = makeDisplay(thresholds(23));
  // Two of the three widgets are cleared, and the caption must still be written: one missing
  // widget does not end the refresh.
  exp.expSlider.reset();
  exp.expLvlText.reset();
  exp.RefreshExp();
  EXPECT_TRUE(log.contains("expSlider is not set"));
  EXPECT_TRUE(log.contains("expLvlText is not set"));
  EXPECT_EQ(caption_->text(), "经验 1001/3000");
}

}  // namespace
}  // namespace nm
