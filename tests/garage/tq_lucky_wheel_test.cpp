/*
 * Calls the wheel's static draws and texts directly, without a scene, and checks their ranges and
 * their words; one more test covers how floats are written into keys. The draws share one
 * generator that is seeded once, so the order of the cases decides which values each gets.
 */
#include "garage/tq_lucky_wheel.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/localization.h"
#include "garage/tq_camber.h"
#include "platform/core/random.h"
#include "platform/settings/prefs.h"

namespace nm {
namespace {

TEST(TQ_LuckyWheel, PrizeDrawsStayInTheirRangesAndCoverThem) {
  struct Case {
    const char* prize;
    int (*draw)();
    int low;
    int high;
  };
  const Case cases[] = {
      {"paint, never White", &TQ_LuckyWheel::drawPaint, 1, 10},
      {"wheel, never entry 0", &TQ_LuckyWheel::drawWheel, 1, 10},
      {"sticker", &TQ_LuckyWheel::drawSticker, 1, 9},
      {"tokens", &TQ_LuckyWheel::drawTokens, 1, 5},
  };
  Random::seed(12345);
  for (const Case& c : cases) {
    std::set<int> seen;
    // With at most ten values, 5000 draws miss one with practically no chance, and the fixed seed
    // makes each run the same.
    for (int i = 0; i < 5000; ++i) {
      const int value = c.draw();
      ASSERT_GE(value, c.low) << c.prize;
      ASSERT_LE(value, c.high) << c.prize;
      seen.insert(value);
    }
    // The values are known to be in range, so counting the different ones proves coverage: 10 - 1
    // + 1 = 10 for paint.
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.prize;
  }
  for (int i = 0; i < 5000; ++i) {
    const int coins = TQ_LuckyWheel::drawCoins();
    ASSERT_GE(coins, 200);
    ASSERT_LE(coins, 6000);
  }
}

TEST(TQ_LuckyWheel, PaintTextsFollowTheColourNumbers) {
  EXPECT_EQ(TQ_LuckyWheel::paintText(1), "你获得了灰色车漆");
  EXPECT_EQ(TQ_LuckyWheel::paintText(9), "你获得了深蓝车漆");
  EXPECT_EQ(TQ_LuckyWheel::paintText(10), "你获得了粉色车漆");
  EXPECT_EQ(TQ_LuckyWheel::paintText(0), "");
  EXPECT_EQ(TQ_LuckyWheel::paintText(11), "");
  Prefs::setInt(kLanguageKey, 1);
  EXPECT_EQ(TQ_LuckyWheel::paintText(9), "You won Navy paint");
  // The setting outlives the test unless it is removed.
  Prefs::deleteKey(kLanguageKey);
}

TEST(TQ_Camber, FloatTextsOfOwnershipKeysAreShortDecimals) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.15f is really about 0.150000006, so printing its digits in full would give a different key.
  for (const Case& c : {Case{0, "0"}, Case{-2, "-2"}, Case{-1.5f, "-1.5"}, Case{0.2f, "0.2"}, Case{0.15f, "0.15"}}) {
    EXPECT_EQ(floatKeyText(c.value), c.text);
  }
}

}  // namespace
}  // namespace nm
