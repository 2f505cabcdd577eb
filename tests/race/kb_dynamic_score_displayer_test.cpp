/*
 * Exercises the near-miss pop-ups: a near-miss event picks the next label of a fixed pool, writes
 * the score, moves the label to the side of the pass and plays a sound. The pool is cloned from a
 * model label found below the displayer, so a frame is stepped before the first event. The index
 * and the timer are shared by all labels: the index names the latest one, and while the timer runs
 * that one stays opaque as the earlier ones fade.
 */
#include "race/kb_dynamic_score_displayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/framework/game_settings.h"
#include "race/kb_player_handler.h"

namespace nm {
namespace {

// A HUD canvas with the displayer and its model label a little above the canvas origin.
class KB_DynamicScoreDisplayerTest : public ::testing::Test {
protected:
  // The clip is put in the shared settings before the scene exists, and the model label carries
  // its own colour and offset so that the copies can be compared with it.
  KB_DynamicScoreDisplayerTest() {
    GameSettings::instance().nearMissAudioClip = makeAudioClip("NearMiss", 0.5f);
    Engine::SceneBuild build(engine);
    GameObject& hud = engine.create(ObjectDef{.name = "NearMissScores", .localPosition = {0, 100, 0}});
    GameObject& model = engine.create(ObjectDef{.name = "ScoreText", .parent = &hud, .localPosition = {10, 20, 0}});
    model.addComponent<Text>("+0", Color{1, 0.8f, 0, 1});
    displayer = &hud.addComponent<KB_DynamicScoreDisplayer>();
  }

  void nearMiss(int score, Side side) { KB_PlayerHandler::OnNearMiss().raise(nullptr, score, side); }
  // The at() call throws on an index outside the pool, so a bad index fails the test instead of
  // reading past the end.
  Text& entry(int i) { return *displayer->scoreTexts.at(static_cast<std::size_t>(i)); }

  Engine engine;
  KB_DynamicScoreDisplayer* displayer = nullptr;
};

TEST_F(KB_DynamicScoreDisplayerTest, PoolOfTenInvisibleCopiesReplacesTheHiddenModel) {
  engine.step(0.02f);
  ASSERT_TRUE(displayer->scoreText);
  EXPECT_FALSE(displayer->scoreText->gameObject().activeSelf());
  for (int i = 0; i < KB_DynamicScoreDisplayer::kPoolSize; ++i) {
    Text& label = entry(i);
    EXPECT_TRUE(label.gameObject().activeInHierarchy());
    EXPECT_EQ(label.transform().parent(), &displayer->transform());
    // The copies keep the model's colour with alpha 0. They are active but invisible, so showing
    // one needs no activation.
    EXPECT_EQ(label.color(), (Color{1, 0.8f, 0, 0}));
  }
  EXPECT_EQ(displayer->index, 0);
  // This is a world position: the canvas at y 100 plus the label's own 20 gives 120.
  EXPECT_EQ(displayer->defPos, (Vector3{10, 120, 0}));
  EXPECT_EQ(KB_DynamicScoreDisplayer::Instance(), displayer);
}

TEST_F(KB_DynamicScoreDisplayerTest, EntriesAreUsedRoundRobinFromOneAndPlacedBySide) {
  engine.step(0.02f);
  const Vector3 base = displayer->defPos;
  struct Case {
    Side side;
    float dx;
  };
  const std::vector<Case> sides{{Side::Left, -75}, {Side::Right, 75}, {Side::Center, 0}};
  std::vector<int> used;
  // Eleven events go round a pool of ten. The index moves on before use, so the first event takes
  // entry 1, the tenth takes entry 0 and the eleventh takes entry 1 again.
  for (int n = 0; n < 11; ++n) {
    const Case& c = sides[static_cast<std::size_t>(n) % sides.size()];
    nearMiss(100 + n, c.side);
    used.push_back(displayer->index);
    Text& shown = entry(displayer->index);
    EXPECT_EQ(shown.text(), "+" + std::to_string(100 + n));
    // The offset is measured from defPos and not from where the label last stood. Entry 1 is used
    // twice, first on the left and then on the right, and would be misplaced if offsets added up.
    EXPECT_EQ(shown.transform().position(), (Vector3{base.x + c.dx, base.y, base.z})) << n;
  }
  EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
}

TEST_F(KB_DynamicScoreDisplayerTest, UnknownSideShowsNothing) {
  engine.step(0.02f);
  // A value outside the enum has to be turned away before the index, the timer or the sound is
  // touched.
  nearMiss(50, static_cast<Side>(7));
  EXPECT_EQ(displayer->index, 0);
  EXPECT_EQ(displayer->timer, 0);
  EXPECT_EQ(AudioSystem::of(engine).playedCount("NearMiss"), 0u);
}

TEST_F(KB_DynamicScoreDisplayerTest, LatestStaysOpaqueForItsLifetimeWhileEarlierOnesFadeAndAllRise) {
  engine.step(0.02f);
  nearMiss(133, Side::Right);
  Text& first = entry(1);
  const float firstY = first.transform().position().y;
  for (int i = 0; i < 25; ++i) engine.step(0.02f);  // 0.5 s
  EXPECT_EQ(first.color().a, 1);
  // Labels rise 75 units a second, which makes 37.5 after the 25 frames.
  EXPECT_NEAR(first.transform().position().y - firstY, 75 * 0.5f, 1e-3f);

  nearMiss(40, Side::Left);
  Text& second = entry(2);
  engine.step(0.02f);
  EXPECT_NEAR(first.color().a, 0.8f, 1e-5f) << "fades by a fifth each 0.02 s frame from the moment the second shows";
  // With the frame above this makes 48 frames. Even if each frame keeps four fifths of the alpha,
  // 0.8^48 is about 0.00002, well under the bound.
  for (int i = 0; i < 47; ++i) engine.step(0.02f);  // 0.96 s after the second
  EXPECT_LT(first.color().a, 1e-4f);
  EXPECT_EQ(second.color().a, 1);
  EXPECT_GT(displayer->timer, 0);
  // The second label is now 51 frames old, or 1.02 s, so its lifetime has run out and it starts to
  // fade. The first has risen for 76 frames, 1.52 s, which is just over the 1.5 s checked below.
  for (int i = 0; i < 3; ++i) engine.step(0.02f);  // past 1 s
  EXPECT_EQ(displayer->timer, 0);
  EXPECT_LT(second.color().a, 1);
  EXPECT_GT(first.transform().position().y - firstY, 75 * 1.5f);
}

TEST_F(KB_DynamicScoreDisplayerTest, EveryNearMissPlaysItsOwnSoundThatRemovesItself) {
  engine.step(0.02f);
  nearMiss(10, Side::Left);
  ASSERT_TRUE(displayer->nearMissSound);
  const AudioSource& sound = *displayer->nearMissSound;
  EXPECT_EQ(sound.gameObject().name(), "NearMiss");
  EXPECT_EQ(sound.volume(), 1);
  EXPECT_EQ(sound.maxDistance(), 0);
  EXPECT_FALSE(sound.loop());
  EXPECT_TRUE(sound.ignoreListenerPause());
  EXPECT_TRUE(sound.ignoreListenerVolume());
  nearMiss(20, Side::Right);
  EXPECT_EQ(AudioSystem::of(engine).playedCount("NearMiss"), 2u);
  // Forty frames are 0.8 s, longer than the 0.5 s clip, and the handle reads as empty once the
  // sound object is destroyed.
  for (int i = 0; i < 40; ++i) engine.step(0.02f);
  EXPECT_FALSE(displayer->nearMissSound) << "destroyed once the clip has played";
}

TEST_F(KB_DynamicScoreDisplayerTest, WithoutANearMissClipThePopUpShowsSilentlyAndLogs) {
  // Undoes the clip set by the fixture. The label must still appear, so the sound is not a
  // condition for the pop-up.
  GameSettings::instance().nearMissAudioClip = nullptr;
  engine.step(0.02f);
  LogCapture log;
  nearMiss(10, Side::Left);
  EXPECT_EQ(entry(1).text(), "+10");
  EXPECT_FALSE(displayer->nearMissSound);
  EXPECT_TRUE(log.contains("no near-miss clip"));
}

TEST_F(KB_DynamicScoreDisplayerTest, ListensOnlyWhileEnabled) {
  engine.step(0.02f);
  displayer->setEnabled(false);
  nearMiss(10, Side::Left);
  EXPECT_EQ(displayer->index, 0);
  displayer->setEnabled(true);
  nearMiss(10, Side::Left);
  EXPECT_EQ(displayer->index, 1);
}

TEST(KB_DynamicScoreDisplayer, WithoutAModelLabelLogsAndShowsNothing) {
  Engine engine;
  LogCapture log;
  auto& displayer = engine.createObject("NearMissScores").addComponent<KB_DynamicScoreDisplayer>();
  engine.step(0.02f);
  EXPECT_TRUE(log.containsError("no text label"));
  // With no model there is no pool to index, so a direct call has to return before it changes any
  // state.
  displayer.DisplayScore(10, 0);
  EXPECT_EQ(displayer.index, 0);
  EXPECT_EQ(displayer.timer, 0);
}

}  // namespace
}  // namespace nm
