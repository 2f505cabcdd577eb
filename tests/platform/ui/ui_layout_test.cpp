/*
 * Checks how UI rectangles written in reference units become window pixels. A window size first
 * gives one scale from referenceScale, then layoutRect places a single RectTransform inside its
 * parent rectangle with it. layoutWidgets does the same for a whole tree of objects, where each
 * child is placed inside the rectangle its parent got. Anchored places count y upwards, while the
 * resulting rectangles count it down from the top of the window.
 */
#include "platform/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace nm {
namespace {

TEST(UiLayout, ScaleFollowsTheWindowsHeight) {
  struct Case {
    int width, height;
    float scale;
  };
  // Height over 1080 gives the scale, so 800 x 600 gives 0.5556 and a 2560 wide window still gives
  // 1. A zero width or negative height gives 0.
  for (const Case c : {Case{1920, 1080, 1}, Case{800, 600, 600.0f / 1080}, Case{2560, 1080, 1}, Case{0, 720, 0},
                       Case{1280, -1, 0}}) {
    EXPECT_NEAR(referenceScale(c.width, c.height), c.scale, 1e-4f) << c.width << "x" << c.height;
  }
}

TEST(UiLayout, AnchorsKeepTheirDistanceFromTheirCornerAtEveryAspect) {
  Engine engine;
  GameObject& corner = engine.createObject("Corner");
  auto& rect = corner.addComponent<RectTransform>(Vector2{200, 100});
  rect.setAnchor({0, 1});
  rect.setAnchoredPosition({160, -90});
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
    const float s = referenceScale(width, height);
    const ScreenRect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const ScreenRect r = layoutRect(window, rect, s);
    EXPECT_NEAR(r.centre().x, 160 * s, 1e-3f) << width;
    // Anchor (0, 1) is the top left corner, so -90 upwards lands 90 * s below the top: 50 pixels
    // at 800 x 600.
    EXPECT_NEAR(r.centre().y, 90 * s, 1e-3f) << width;
    EXPECT_NEAR(r.width, 200 * s, 1e-3f);
    EXPECT_TRUE(r.inside(window));
  }
  // A centred widget at the same reference place leaves a 4:3 window.
  rect.setAnchor(RectTransform::kCentre);
  // At 800 x 600 this is 444 pixels left of the middle at 400, past the left edge.
  rect.setAnchoredPosition({-800, 450});
  EXPECT_FALSE(layoutRect({0, 0, 800, 600}, rect, referenceScale(800, 600)).inside({0, 0, 800, 600}));
}

TEST(UiLayout, StretchedWidgetsFillTheirParentAndChildrenFollowIt) {
  Engine engine;
  GameObject& root = engine.createObject("Canvas");
  root.addComponent<Canvas>();
  root.addComponent<RectTransform>().setStretched(true);
  GameObject& panel = engine.createObject("Panel", &root);
  // A stretched widget's size is added to its parent's, so -100 leaves 50 reference units free on
  // each side.
  panel.addComponent<RectTransform>(Vector2{-100, -100}).setStretched(true);
  GameObject& label = engine.createObject("Label", &panel);
  auto& text = label.addComponent<RectTransform>(Vector2{300, 60});
  text.setAnchor({1, 0});
  text.setAnchoredPosition({-150, 30});
  label.addComponent<Text>("x");

  const std::vector<LaidOutWidget> laid = layoutWidgets(engine, 1280, 720);
  // Parents come before their children: canvas, panel, label.
  ASSERT_EQ(laid.size(), 3u);
  const float s = 720.0f / 1080;
  EXPECT_NEAR(laid[1].rect.width, 1280 - 100 * s, 1e-3f);
  EXPECT_NEAR(laid[1].rect.x, 50 * s, 1e-3f);
  // Bottom right of the panel, inset by half its size.
  EXPECT_NEAR(laid[2].rect.x + laid[2].rect.width, 1280 - 50 * s, 1e-2f);
  EXPECT_NEAR(laid[2].rect.y + laid[2].rect.height, 720 - 50 * s, 1e-2f);
  EXPECT_TRUE(drawsSomething(*laid[2].object));
  EXPECT_FALSE(drawsSomething(*laid[1].object));
  // A white image without a picture is a container; a tint or a picture shows.
  auto& backdrop = panel.addComponent<Image>();
  EXPECT_FALSE(drawsSomething(panel));
  backdrop.setColor({0, 0, 0, 0.5f});
  EXPECT_TRUE(drawsSomething(panel));

  panel.setActive(false);
  // The inactive panel takes its label out with it, which leaves the canvas.
  EXPECT_EQ(layoutWidgets(engine, 1280, 720).size(), 1u);
}

}  // namespace
}  // namespace nm
