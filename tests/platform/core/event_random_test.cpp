/*
 * Checks that an event calls its handlers in the order they were added and survives one removing
 * itself in mid-raise, and that the random generator repeats after reseeding and keeps to its
 * ranges.
 */
#include <gtest/gtest.h>

#include "platform/core/event.h"
#include "platform/core/random.h"

namespace nm::test {
namespace {

struct Listener {
  std::vector<int>* seen;
  Event<int>* event;
  int id;
  void onValue(int v) { seen->push_back(id * 100 + v); }
  void removeSelf(int v) {
    seen->push_back(id * 100 + v);
    event->remove<&Listener::removeSelf>(this);
  }
};

TEST(Event, AddRemoveByOwnerAndHandlerAndSafeRemovalDuringRaise) {
  Event<int> event;
  event.raise(1);  // no subscriber: nothing happens
  std::vector<int> seen;
  Listener a{&seen, &event, 1};
  Listener b{&seen, &event, 2};
  event.add<&Listener::onValue>(&a);
  event.add<&Listener::removeSelf>(&b);
  event.add<&Listener::onValue>(&a);
  event.raise(5);
  // A handler added twice runs twice, and the one that removes itself still runs in this raise
  // without making the next be skipped: 1 * 100 + 5, 2 * 100 + 5, then the first again.
  EXPECT_EQ(seen, (std::vector<int>{105, 205, 105}));
  seen.clear();
  event.raise(6);
  EXPECT_EQ(seen, (std::vector<int>{106, 106}));
  // Takes away one of the two equal subscriptions, so one is left.
  event.remove<&Listener::onValue>(&a);
  event.remove<&Listener::onValue>(&b);  // not subscribed: no effect
  EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST(Random, RangesAndSeeding) {
  Random::seed(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::range(1, 10));
  Random::seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::range(1, 10), first[static_cast<std::size_t>(i)]);
  for (int v : first) {
    EXPECT_GE(v, 1);
    EXPECT_LT(v, 10);
  }
  // An empty integer range gives its lower bound.
  EXPECT_EQ(Random::range(3, 3), 3);
  for (int i = 0; i < 1000; ++i) {
    const float f = Random::range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
}

}  // namespace
}  // namespace nm::test
