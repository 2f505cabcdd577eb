/*
 * Checks the state that widgets keep: slider values and ranges, positions relative to a parent,
 * and whether a graphic is shown. Most expectations read a widget straight after a setter, with no
 * engine step between, so the setters have to act at once. Slider notifications are observed
 * through a Recorder that turns each call into text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "recorder.h"

namespace nm {
namespace {

TEST(Slider, KeepsItsValueInRange) {
  Engine engine;
  Slider& slider = engine.createObject("Bar").addComponent<Slider>(0.0f, 5.0f, 2.0f);
  struct Case {
    float set;
    float kept;
  };
  // Values outside 0..5 go to the nearer end. NaN needs its own handling, as comparisons with it
  // are false and a simple clamp could let it through; here it becomes the minimum, 0.
  const std::vector<Case> cases = {
      {3.5f, 3.5f}, {-1, 0}, {9, 5}, {std::numeric_limits<float>::quiet_NaN(), 0}, {5, 5},
  };
  for (const Case& c : cases) {
    slider.setValue(c.set);
    EXPECT_EQ(slider.value(), c.kept) << c.set;
  }
  slider.setRange(4, 1);  // upside down: taken as 1..4, the value 5 is pulled in
  EXPECT_EQ(slider.minValue(), 1);
  EXPECT_EQ(slider.maxValue(), 4);
  EXPECT_EQ(slider.value(), 4);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
}

TEST(Slider, ValueChangesReachBoundOperationsWithTheNewValue) {
  Engine engine;
  GameObject& object = engine.createObject("Strength");
  testing::Recorder& effect = object.addComponent<testing::Recorder>();
  Slider& slider = object.addComponent<Slider>();
  // The recorder adds a bracketed number only when it receives a float, so the expected text
  // proves that the slider's new value is passed along.
  slider.onValueChanged().push_back(UiBinding{Handle<Component>(effect), "Strength", {}, {}});

  slider.setValue(0.25f);
  slider.setValue(0.25f);  // no change, no call
  slider.setValue(7);      // kept as 1
  EXPECT_EQ(effect.calls, (std::vector<std::string>{"Strength(" + std::to_string(0.25f) + ")",
                                                    "Strength(" + std::to_string(1.0f) + ")"}));
}

TEST(RectTransform, AnchoredPositionIsTheLocalPositionInTheLayout) {
  Engine engine;
  GameObject& canvas = engine.createObject("Canvas");
  canvas.transform().setPosition({100, 50, 0});
  GameObject& badge = engine.createObject("Badge", &canvas);
  RectTransform& rect = badge.addComponent<RectTransform>();

  // Relative to the canvas at (100, 50), so the world position is (100 - 1000, 50 + 20) = (-900,
  // 70).
  rect.setAnchoredPosition({-1000, 20});
  EXPECT_EQ(rect.anchoredPosition(), (Vector2{-1000, 20}));
  EXPECT_EQ(badge.transform().position(), (Vector3{-900, 70, 0}));
  // Moving the transform directly must show up in the anchored position too: 20 + 75 = 95.
  badge.transform().translate({0, 75, 0}, Space::World);
  EXPECT_EQ(rect.anchoredPosition(), (Vector2{-1000, 95}));
}

TEST(Widgets, AreShownOnlyUnderEnabledCanvasesOnActiveObjects) {
  Engine engine;
  GameObject& hud = engine.createObject("Hud");
  Canvas& canvas = hud.addComponent<Canvas>();
  GameObject& badge = engine.createObject("Badge", &hud);
  Image& image = badge.addComponent<Image>(std::make_shared<const Sprite>(Sprite{"combo", nullptr}));
  Text& label = engine.createObject("Label", &badge).addComponent<Text>("x2", Color::red());

  EXPECT_EQ(image.spriteName(), "combo");
  EXPECT_EQ(label.color(), Color::red());
  EXPECT_TRUE(isShown(image));
  EXPECT_TRUE(isShown(label));
  image.setEnabled(false);
  EXPECT_FALSE(isShown(image));
  EXPECT_TRUE(isShown(label));  // a hidden image does not hide its children
  canvas.setEnabled(false);
  EXPECT_FALSE(isShown(label));
  canvas.setEnabled(true);
  // The canvas is enabled again by now, so the inactive parent alone hides the label.
  badge.setActive(false);
  EXPECT_FALSE(isShown(label));
}

}  // namespace
}  // namespace nm
