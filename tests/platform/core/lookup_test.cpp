#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/engine.h"

namespace nm::test {
namespace {

struct Part : Component {};
struct Motor : Part {};
struct Seat : Component {};
struct Tyre : Component {};
// Larger than the pool's blocks: taken from the heap.
struct Cargo : Component {
  std::array<char, 10000> load{};
};

constexpr float kLookupFrame = 0.02f;

// Lookups remember which classes are not a given type; a class that turns up later, a copy, a destroy and
// an asset must all still be answered right.
TEST(TypeLookup, AnswersFollowWhatTheSceneHoldsNow) {
  Engine engine;
  GameObject& car = engine.createObject("Car");
  car.addComponent<Seat>();
  EXPECT_EQ(engine.findObjectOfType<Part>(true), nullptr);
  EXPECT_TRUE(engine.findObjectsOfType<Tyre>(true).empty());

  engine.createAsset("Spare").addComponent<Motor>();
  EXPECT_EQ(engine.findObjectOfType<Part>(true), nullptr);  // assets are never found

  Motor& motor = car.addComponent<Motor>();
  Tyre& wheel = engine.createObject("Tyre", &car).addComponent<Tyre>();
  EXPECT_EQ(engine.findObjectOfType<Part>(true), &motor);
  EXPECT_EQ(car.getComponent<Part>(), &motor);
  EXPECT_EQ(engine.findObjectOfType<Tyre>(true), &wheel);

  GameObject& copy = engine.instantiate(car);
  EXPECT_EQ(engine.findObjectsOfType<Part>(true).size(), 2u);
  EXPECT_EQ(engine.findObjectsOfType<Tyre>(true).size(), 2u);

  engine.destroy(motor);
  engine.destroy(wheel.gameObject());
  engine.step(kLookupFrame);
  ASSERT_EQ(engine.findObjectsOfType<Part>(true).size(), 1u);
  EXPECT_EQ(&engine.findObjectOfType<Part>(true)->gameObject(), &copy);
  engine.destroy(copy);
  engine.step(kLookupFrame);
  EXPECT_EQ(engine.findObjectOfType<Part>(true), nullptr);
  EXPECT_EQ(engine.findObjectOfType<Tyre>(true), nullptr);
}

TEST(TypeLookup, LargeComponentsAreMadeCopiedAndFound) {
  Engine engine;
  GameObject& truck = engine.createObject("Truck");
  Cargo& cargo = truck.addComponent<Cargo>();
  cargo.load.back() = 'x';
  const GameObject& copy = engine.instantiate(truck);
  const Cargo* copied = copy.getComponent<Cargo>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &cargo);
  EXPECT_EQ(copied->load.back(), 'x');
  EXPECT_EQ(engine.findObjectsOfType<Cargo>().size(), 2u);
}

// Searches among active objects answer in creation order, whatever the hierarchy's order, and skip what is
// inactive, disabled, destroyed or an asset.
TEST(TypeLookup, ActiveSearchesAnswerInCreationOrder) {
  Engine engine;
  GameObject& late = engine.createObject("Late");
  GameObject& early = engine.createObject("Early");
  Seat& first = engine.createObject("First", &late).addComponent<Seat>();
  Seat& second = early.addComponent<Seat>();
  Seat& third = late.addComponent<Seat>();
  early.transform().setSiblingIndex(0);  // roots: Early, then Late
  GameObject& hidden = engine.createObject("Hidden");
  hidden.addComponent<Seat>();
  hidden.setActive(false);
  engine.createObject("Off").addComponent<Seat>().setEnabled(false);
  engine.createAsset("Spare").addComponent<Seat>();

  EXPECT_EQ(engine.findObjectOfType<Seat>(), &third);
  EXPECT_EQ(engine.findObjectsOfType<Seat>(), (std::vector<Seat*>{&third, &second, &first}));
  EXPECT_EQ(engine.findObjectsOfType<Seat>(true).size(), 5u);
  engine.destroy(late);
  EXPECT_EQ(engine.findObjectOfType<Seat>(), &second);
}

}  // namespace
}  // namespace nm::test
