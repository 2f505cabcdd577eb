/*
 * Checks the global Prefs front and the system that commits its store at each frame end. Prefs
 * forwards to whichever store is installed, so each test installs one, writes through Prefs and
 * then asks the store itself what is pending. Stores are installed by raw pointer: a test that
 * installs a local one must uninstall it before returning. Frames are simulated by calling
 * frameEnded directly.
 */
#include "platform/settings/prefs.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/settings_commit_system.h"

namespace nm {
namespace {

TEST(Prefs, ScopedPrefsInstallsAFreshStoreAndRestoresThePrevious) {
  MemorySettingsStore outer;
  Prefs::install(&outer);
  Prefs::setInt("Currency", 1);
  {
    ScopedPrefs scoped;
    EXPECT_FALSE(Prefs::hasKey("Currency"));
    Prefs::setString("plate", "X");
    EXPECT_EQ(scoped.store().getString("plate"), "X");
  }
  EXPECT_EQ(&Prefs::store(), &outer);
  EXPECT_EQ(Prefs::getInt("Currency"), 1);
  EXPECT_FALSE(Prefs::hasKey("plate"));
  // With no store given, Prefs falls back to another one that still accepts writes, so callers
  // need no null check.
  Prefs::install(nullptr);
  EXPECT_NE(&Prefs::store(), &outer);
  Prefs::setFloat("works", 1.0f);
  EXPECT_EQ(Prefs::getFloat("works"), 1.0f);
  // Removes the key from the fallback store so that it is not left behind for later tests.
  Prefs::deleteAll();
}

TEST(SettingsCommitSystem, CommitsTheInstalledStoreAtTheEndOfAFrame) {
  ScopedPrefs prefs;
  Engine engine;
  SettingsCommitSystem system;
  Prefs::setInt("Currency", 3500);
  ASSERT_TRUE(prefs.store().hasPendingWrites());
  system.frameEnded(engine);
  EXPECT_FALSE(prefs.store().hasPendingWrites());
}

TEST(SettingsCommitSystem, FrameEndsCommitNothingWhileAHoldLivesThenEverythingAtOnce) {
  ScopedPrefs prefs;
  Engine engine;
  SettingsCommitSystem system;
  {
    Prefs::CommitHold payout = Prefs::holdCommits();
    Prefs::setInt("Currency", 4000);
    system.frameEnded(engine);
    {
      // Moving hands the hold over, so it ends with the inner scope although payout itself lives
      // longer.
      Prefs::CommitHold moved = std::move(payout);
      Prefs::setInt("CarrierLevel", 1);
      system.frameEnded(engine);
      EXPECT_TRUE(prefs.store().hasPendingWrites());
    }
    EXPECT_FALSE(Prefs::commitsHeld()) << "the moved-from hold holds nothing";
  }
  // Both keys were written under the hold, so this one frame end commits them together and no
  // state with only one of them is stored.
  system.frameEnded(engine);
  EXPECT_FALSE(prefs.store().hasPendingWrites());
}

// Commits fail with whatever text `failure` holds; an empty text lets them succeed.
class FailingStore final : public SettingsStore {
public:
  void deleteKey(std::string_view) override {}
  void deleteAll() override {}
  std::vector<SettingsEntry> entries() const override { return {}; }
  // Throws before clearing the flag, so a failed commit leaves its writes pending and the next
  // frame tries again.
  void commit() override {
    if (!failure.empty()) throw SettingsError(failure);
    pending_ = false;
  }
  bool hasPendingWrites() const override { return pending_; }
  // Only counts the requests, and does not make anything pending.
  void requireDurableCommit() override { ++durableAsks; }

  std::string failure;
  int durableAsks = 0;

protected:
  const SettingsValue* find(std::string_view) const override { return nullptr; }
  void put(std::string_view, SettingsValue) override { pending_ = true; }

private:
  bool pending_ = false;
};

TEST(SettingsCommitSystem, AFailingCommitIsRetriedEveryFrameAndLoggedOncePerDistinctError) {
  LogCapture log;
  FailingStore store;
  Prefs::install(&store);
  Engine engine;
  SettingsCommitSystem system;
  Prefs::setInt("Currency", 1);
  store.failure = "disk full";
  // The same text on 100 frames must give a single log line; the change of text below gives one
  // more.
  for (int frame = 0; frame < 100; ++frame) system.frameEnded(engine);
  store.failure = "read-only";
  for (int frame = 0; frame < 100; ++frame) system.frameEnded(engine);
  EXPECT_TRUE(store.hasPendingWrites());
  store.failure.clear();
  // The first success reports the recovery. The second frame has nothing to commit and must stay
  // silent.
  system.frameEnded(engine);
  system.frameEnded(engine);
  Prefs::install(nullptr);

  std::vector<std::string> lines;
  for (const LogEntry& entry : log.entries()) lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"stored settings not committed, retrying at each frame end: disk full",
                                             "stored settings not committed, retrying at each frame end: read-only",
                                             "stored settings committed again"}));
  EXPECT_FALSE(store.hasPendingWrites());
}

TEST(SettingsCommitSystem, AsksForADurableCommitOncePerFlushIntervalOfRealTime) {
  FailingStore store;
  Prefs::install(&store);
  Engine engine;
  std::chrono::steady_clock::time_point now{};
  // The clock is injected and captures now by reference, so the test moves time by assigning to
  // it.
  SettingsCommitSystem system([&now] { return now; });
  using std::chrono::milliseconds;
  // The count is the running total. At 1999 ms the interval of 2000 ms is not yet over, and at
  // 2000 it is. 3000 is only 1000 after that request, 4100 is 2100 after it and asks again, and
  // 4200 is too soon once more.
  const struct {
    milliseconds at;
    int asks;
  } frames[] = {{milliseconds(0), 0}, {milliseconds(1999), 0}, {milliseconds(2000), 1},
                {milliseconds(3000), 1}, {milliseconds(4100), 2}, {milliseconds(4200), 2}};
  for (const auto& frame : frames) {
    now = std::chrono::steady_clock::time_point(frame.at);
    // Gives each frame something to commit.
    Prefs::setInt("TotalCombo", 1);
    system.frameEnded(engine);
    EXPECT_EQ(store.durableAsks, frame.asks) << frame.at.count() << " ms";
  }
  Prefs::install(nullptr);
}

}  // namespace
}  // namespace nm
