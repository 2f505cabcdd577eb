#include "platform/window/ui_layout.h"

#include <gtest/gtest.h>

namespace nm::window {
namespace {

TEST(UiLayout, ScaleFollowsTheWindowAgainstTheReferenceScreen) {
  struct Case {
    int width, height;
    float scale;
  };
  for (const Case c : {Case{1920, 1080, 1}, Case{1280, 720, 2.0f / 3}, Case{3840, 2160, 2}, Case{1080, 1920, 1},
                       Case{0, 720, 0}, Case{1280, -1, 0}}) {
    EXPECT_NEAR(referenceScale(c.width, c.height), c.scale, 1e-4f) << c.width << "x" << c.height;
  }
}

TEST(UiLayout, RectsAreCentredOnTheParentWithYUp) {
  // Top left of a 1280 x 720 window: a widget at (-800, 450) in layout units, 100 x 100.
  const ScreenRect r = layoutRect({640, 360}, {-800, 450}, {100, 100}, 2.0f / 3);
  EXPECT_NEAR(r.centre().x, 640 - 800 * 2.0f / 3, 1e-3f);
  EXPECT_NEAR(r.centre().y, 360 - 450 * 2.0f / 3, 1e-3f);
  EXPECT_NEAR(r.width, 200.0f / 3, 1e-3f);
  EXPECT_TRUE(r.contains(r.centre()));
  EXPECT_FALSE(r.contains({r.x - 1, r.y}));
  // A size given negative still spans its magnitude.
  EXPECT_NEAR(layoutRect({0, 0}, {0, 0}, {-50, 20}, 1).width, 50, 1e-4f);
}

}  // namespace
}  // namespace nm::window
