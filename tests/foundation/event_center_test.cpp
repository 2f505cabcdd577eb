/*
 * Exercises an event bus that keeps a list of listeners under each name and calls them in order.
 * Handlers append to the vector behind gCalls, so most tests compare that vector with the expected
 * calls. The parameter types used at the first registration fix a name's kind, and removal finds a
 * listener by equality, not identity. Values stored on the bus live apart from the listeners.
 */
#include "foundation/event_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nm {
namespace {

// Free functions and local structs have no access to the fixture, so they record through this
// pointer. It is valid only while a fixture exists.
std::vector<std::string>* gCalls = nullptr;

// One handler for each signature under test. The name shows which instance was called, and
// arguments follow it.
struct Recorder {
  std::string name;
  void OnEvent() { gCalls->push_back(name); }
  void OnText(const std::string& text) { gCalls->push_back(name + ":" + text); }
  void OnPair(int a, float b) { gCalls->push_back(name + ":" + std::to_string(a) + "," + std::to_string(b)); }
};

void freeHandler() { gCalls->push_back("free"); }

// Each test gets a bus of its own, so listeners cannot leak between tests through the shared
// instance. The destructor body clears gCalls before calls_ is destroyed.
class EventCenterTest : public ::testing::Test {
protected:
  EventCenterTest() { gCalls = &calls_; }
  ~EventCenterTest() override { gCalls = nullptr; }

  // Builds a new listener at each call; removal with it works because equal handler and owner are
  // enough.
  static Listener<> on(Recorder& r) { return listener<&Recorder::OnEvent>(&r); }

  std::vector<std::string> calls_;
  EventCenter bus_;
  Recorder a_{"A"}, b_{"B"};
};

TEST_F(EventCenterTest, TheGameHasOneBus) { EXPECT_EQ(&EventCenter::Instance(), &EventCenter::Instance()); }

TEST_F(EventCenterTest, TriggeringAnUnknownNameDoesNothing) {
  bus_.TriggerEventListener("去广告成功");
  bus_.TriggerEventListener<std::string>("显示金币不足文本", "x");
  // Neither triggering nor removing creates a record, as the last check shows.
  bus_.RemoveEventListener("去广告成功", on(a_));
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(bus_.EventExist("去广告成功"));
}

TEST_F(EventCenterTest, ListenersRunInRegistrationOrderAndDuplicatesRunTwice) {
  bus_.AddEventListener("去广告成功", on(a_));
  bus_.AddEventListener("去广告成功", on(b_));
  bus_.AddEventListener("去广告成功", on(a_));
  bus_.AddEventListener("去广告成功", listener<&freeHandler>());
  bus_.TriggerEventListener("去广告成功");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B", "A", "free"}));

  calls_.clear();
  // From A, B, A, free this leaves A, B, free. Taking the first match instead would leave B, A,
  // free and fail the check below.
  bus_.RemoveEventListener("去广告成功", on(a_));  // the last equal entry goes
  bus_.RemoveEventListener("去广告成功", listener<&freeHandler>());
  bus_.TriggerEventListener("去广告成功");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventCenterTest, RemovalNeedsAnEqualListenerAndKeepsTheRecord) {
  // Carries the same name but is another object: owners are compared by address, not by content.
  Recorder other{"A"};
  bus_.AddEventListener("e", on(a_));
  bus_.RemoveEventListener("e", on(other));                            // same handler, other owner
  bus_.RemoveEventListener("e", listener<&Recorder::OnEvent>(&b_));  // never added
  bus_.TriggerEventListener("e");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A"}));

  calls_.clear();
  bus_.RemoveEventListener("e", listener<&Recorder::OnEvent>(&a_));  // built afresh
  bus_.TriggerEventListener("e");
  EXPECT_TRUE(calls_.empty());
  // The record stays even when its last listener has gone.
  EXPECT_TRUE(bus_.EventExist("e"));
}

TEST_F(EventCenterTest, ChangesDuringATriggerCountFromTheNextTrigger) {
  // Removes itself and adds another listener while the bus is calling it. A must not be skipped
  // when the entry before it disappears, and B must wait for the next trigger.
  struct SelfRemover {
    EventCenter* bus;
    Recorder* added;
    void OnEvent() {
      gCalls->push_back("self");
      bus->RemoveEventListener("e", listener<&SelfRemover::OnEvent>(this));
      bus->AddEventListener("e", listener<&Recorder::OnEvent>(added));
    }
  } remover{&bus_, &b_};
  bus_.AddEventListener("e", listener<&SelfRemover::OnEvent>(&remover));
  bus_.AddEventListener("e", on(a_));
  bus_.TriggerEventListener("e");
  EXPECT_EQ(calls_, (std::vector<std::string>{"self", "A"}));
  calls_.clear();
  bus_.TriggerEventListener("e");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventCenterTest, ClearingTheTableDuringATriggerFinishesTheTrigger) {
  // Empties the whole table from inside a call. The running trigger must keep its listeners usable
  // until it ends, so A is still called although the name no longer exists.
  struct Clearer {
    EventCenter* bus;
    void OnEvent() { bus->DeleteEventListener(); }
  } clearer{&bus_};
  bus_.AddEventListener("e", listener<&Clearer::OnEvent>(&clearer));
  bus_.AddEventListener("e", on(a_));
  bus_.TriggerEventListener("e");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(bus_.EventExist("e"));
}

TEST_F(EventCenterTest, AThrowingListenerEndsTheTriggerAndReachesTheCaller) {
  struct Thrower {
    void OnEvent() { throw std::runtime_error("boom"); }
  } thrower;
  bus_.AddEventListener("e", listener<&Thrower::OnEvent>(&thrower));
  bus_.AddEventListener("e", on(a_));
  // The exception passes through the bus unchanged, and A, which stands behind the thrower, is not
  // called.
  EXPECT_THROW(bus_.TriggerEventListener("e"), std::runtime_error);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(EventCenterTest, ArgumentsReachEachListener) {
  bus_.AddEventListener("显示金币不足文本", listener<&Recorder::OnText>(&a_));
  bus_.AddEventListener("pair", listener<&Recorder::OnPair>(&b_));
  // The type is spelled out because a literal would otherwise be deduced as a character pointer,
  // which is another kind than std::string.
  bus_.TriggerEventListener<std::string>("显示金币不足文本", "金币不足");
  bus_.TriggerEventListener<int, float>("pair", 3, 0.5f);
  // std::to_string prints six decimals, so 0.5 becomes 0.500000.
  EXPECT_EQ(calls_, (std::vector<std::string>{"A:金币不足", "B:3,0.500000"}));
  bus_.RemoveEventListener("pair", listener<&Recorder::OnPair>(&b_));
  bus_.TriggerEventListener<int, float>("pair", 3, 0.5f);
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(EventCenterTest, AnotherKindUnderANameThrowsAndChangesNothing) {
  bus_.AddEventListener("去广告成功", on(a_));
  const auto text = listener<&Recorder::OnText>(&a_);
  // The name was registered without arguments, so adding, removing or triggering with a parameter
  // is refused.
  EXPECT_THROW(bus_.AddEventListener("去广告成功", text), EventKindError);
  EXPECT_THROW(bus_.RemoveEventListener("去广告成功", text), EventKindError);
  EXPECT_THROW(bus_.TriggerEventListener<std::string>("去广告成功", "x"), EventKindError);
  EXPECT_THROW(bus_.TriggerEventListener<int>("去广告成功", 1), EventKindError);
  // The listener from before the refused calls is still there, and it is alone.
  bus_.TriggerEventListener("去广告成功");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A"}));

  // Clearing drops the record together with its kind, so the name can then take listeners with a
  // text argument.
  bus_.ClearEventListener("去广告成功");
  EXPECT_FALSE(bus_.EventExist("去广告成功"));
  bus_.AddEventListener("去广告成功", text);
  bus_.TriggerEventListener<std::string>("去广告成功", "y");
  EXPECT_EQ(calls_, (std::vector<std::string>{"A", "A:y"}));
}

TEST_F(EventCenterTest, DeleteEventListenerEmptiesTheTableButNotTheValues) {
  int score = 7;
  bus_.SetStructValue("speed", 1.5f);
  // The bus hands back this same pointer and does not copy the object, so score must outlive its
  // use.
  bus_.SetClassValue("score", &score);
  bus_.AddEventListener("e", on(a_));
  bus_.DeleteEventListener();
  bus_.TriggerEventListener("e");
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(bus_.EventExist("e"));

  EXPECT_EQ(bus_.GetStructValue<float>("speed"), 1.5f);
  EXPECT_EQ(bus_.GetClassValue<int>("score"), &score);
  // The stored 1.5f is not converted to 1; a mismatched type is treated like a missing value.
  EXPECT_EQ(bus_.GetStructValue<int>("speed"), 0) << "another type reads the default";
  EXPECT_EQ(bus_.GetStructValue<float>("missing"), 0.0f);
  EXPECT_EQ(bus_.GetClassValue<int>("missing"), nullptr);
}

}  // namespace
}  // namespace nm
