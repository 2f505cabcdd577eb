/*
 * Sends tips through the event center on a hand-stepped engine and reads back the label's text,
 * height, alpha and active state. The fixture runs one frame so the component takes the label's
 * resting place, then hides the label, so a test begins with nothing shown. Tests then broadcast a
 * tip and run whole frames across the ends of the slide, the wait and the fade. The tween counts
 * show whether an earlier tip has left anything running.
 */
#include "menu/show_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/event_center.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

namespace nm {
namespace {

constexpr float kTextFrame = 0.05f;

// The tip label rests at height 300; the ShowText component sits on its own object.
class ShowTextTest : public ::testing::Test {
protected:
  ShowTextTest() {
    labelObject.transform().setPosition({5, 300, 0});
    tips.tipText = label;
    // Position and label must both be set before this step. A label placed later would not give
    // the resting place (5, 300, 0) that the first test expects.
    engine.step(kTextFrame);  // first start: the resting place is taken
    labelObject.setActive(false);
  }

  static void tip(const std::string& text) {
    EventCenter::Instance().TriggerEventListener<std::string>(kShowTipEvent, text);
  }
  void run(float seconds) {
    // Rounds, because a float quotient can land just under a whole number: 0.95 s must give 19
    // frames, and truncation could give 18.
    const int frames = static_cast<int>(std::lround(seconds / kTextFrame));
    for (int i = 0; i < frames; ++i) engine.step(kTextFrame);
  }
  float height() const { return labelObject.transform().position().y; }
  float alpha() const { return label.color().a; }
  bool shown() const { return labelObject.activeSelf(); }

  // The engine comes first because the references below are initialised from it.
  Engine engine;
  GameObject& labelObject = engine.createObject("TipText");
  Text& label = labelObject.addComponent<Text>("", Color{1, 0.5f, 0.25f, 0});
  ShowText& tips = engine.createObject("Tips").addComponent<ShowText>();
};

TEST_F(ShowTextTest, SlidesInWaitsFadesAndHides) {
  EXPECT_EQ(tips.tipTextVector3, (Vector3{5, 300, 0}));
  tip("金币不足");
  EXPECT_TRUE(shown());
  EXPECT_EQ(label.text(), "金币不足");
  EXPECT_EQ(label.color(), (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(labelObject.transform().position(), (Vector3{5, 100, 0}));
  EXPECT_FALSE(tips.isFadingOut);

  run(0.5f);
  EXPECT_GT(height(), 100);
  EXPECT_LT(height(), 300);
  run(0.5f);
  EXPECT_EQ(height(), 300);
  EXPECT_TRUE(tips.isFadingOut);

  run(0.95f);  // 1.95 s: still waiting
  EXPECT_EQ(alpha(), 1);
  run(0.3f);  // 2.25 s: fading
  EXPECT_GT(alpha(), 0);
  EXPECT_LT(alpha(), 1);
  EXPECT_TRUE(shown());
  run(0.3f);  // 2.55 s
  EXPECT_EQ(alpha(), 0);
  EXPECT_FALSE(shown());
  EXPECT_EQ(label.color().r, 1);
}

TEST_F(ShowTextTest, ASecondTipRestartsTheSlideAndOnlyItsOwnWaitFades) {
  struct Case {
    float timeScale;
    float secondTipAt;  // real seconds after the first tip
  };
  // At time scale 2 the second slide is over before the first wait ends; that wait must still not fade.
  for (const Case& c : {Case{1, 0.5f}, Case{1, 1.5f}, Case{2, 0.6f}}) {
    engine.setTimeScale(c.timeScale);
    tip("first");
    run(c.secondTipAt);
    tip("second");
    EXPECT_EQ(label.text(), "second");
    EXPECT_EQ(height(), 100);
    EXPECT_FALSE(tips.isFadingOut);

    // The slide follows game time but the wait does not. At time scale 2 the slide takes 0.5 s, so
    // 1.45 s after the second tip is just short of the wait's end at 1.5 s.
    const float slide = 1.0f / c.timeScale;
    run(slide + 0.95f);  // just before the second wait ends
    EXPECT_TRUE(shown()) << c.secondTipAt;
    EXPECT_EQ(alpha(), 1) << c.secondTipAt;
    EXPECT_EQ(height(), 300);
    run(0.1f);
    EXPECT_LT(alpha(), 1) << c.secondTipAt;
    // One tween means that the first tip's wait has not started a fade of its own beside this one.
    EXPECT_EQ(Tweens::of(engine).activeCount(label), 1);
    run(0.6f);
    EXPECT_FALSE(shown()) << c.secondTipAt;
    run(2);
    EXPECT_EQ(Tweens::of(engine).activeCount(), 0);
  }
}

TEST_F(ShowTextTest, AFadeAlreadyRunningFinishesAndHidesTheNewTip) {
  tip("first");
  // 2.2 s is 0.2 s into the fade. The new tip sets alpha back to 1, but the running fade still
  // ends within the next 0.35 s and hides the label.
  run(2.2f);
  ASSERT_LT(alpha(), 1);
  tip("second");
  EXPECT_EQ(alpha(), 1);
  run(0.35f);
  EXPECT_FALSE(shown());
  EXPECT_EQ(label.text(), "second");
}

TEST_F(ShowTextTest, ListensOnlyWhileEnabled) {
  tips.setEnabled(false);
  tip("ignored");
  EXPECT_EQ(label.text(), "");
  EXPECT_FALSE(shown());
  tips.setEnabled(true);
  tip("shown");
  EXPECT_EQ(label.text(), "shown");
  EXPECT_TRUE(tips.callOperation("ShowTip", std::string("by name")));
  EXPECT_EQ(label.text(), "by name");
}

TEST_F(ShowTextTest, WithoutALabelATipOnlyWarns) {
  LogCapture log;
  tips.tipText.reset();
  tip("nowhere");
  EXPECT_TRUE(log.contains("no tip label"));
  EXPECT_EQ(Tweens::of(engine).activeCount(), 0);
}

}  // namespace
}  // namespace nm
