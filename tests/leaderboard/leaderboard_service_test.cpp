// The service's queue and limits, with the re-drive stood in for by a check the test holds and releases:
// a flood never takes the queue past its bytes, each player keeps to their limits, an upload the service
// can judge unread is refused without a re-drive, and only a matching re-drive becomes a score.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "foundation/prefs_keys.h"
#include "leaderboard/leaderboard_service.h"
#include "platform/settings/temp_dir.h"
#include "replay/replay_codec.h"

namespace nm::leaderboard {
namespace {

constexpr std::uint64_t kHourMs = 3'600'000;

// Decodes each message as it is sent and files it under the peer it went to, in order, so a test
// can look at a peer's latest answer or its verdict. Bytes that do not decode fail the test but
// are not kept.
class HeardOutput final : public net::ServerOutput {
public:
  void send(net::PeerId peer, net::Channel, std::span<const std::uint8_t> bytes) override {
    std::string error;
    auto message = decodeServiceMsg(bytes, error);
    // The assertion leaves only this function, so the test goes on without the message.
    ASSERT_TRUE(message) << error;
    heard[peer].push_back(std::move(*message));
  }
  void disconnect(net::PeerId peer) override { disconnected.push_back(peer); }

  std::map<net::PeerId, std::vector<ServiceMsg>> heard;
  std::vector<net::PeerId> disconnected;
};

// A replay as a phone would upload it; the defaults match the build and content in config(), so a
// case changes just the part it wants refused. The queue is sized from replayBytes(1), and the
// flood test counts on replays of other points taking no more room than that.
std::vector<std::uint8_t> replayBytes(float points, std::string buildId = "build-1", std::string content = "content-1") {
  replay::Replay r{.buildId = std::move(buildId), .contentHash = std::move(content), .seed = 7, .scene = 3,
                   .modeSetup = {SettingsEntry{std::string(keys::kSelectedModeIndex), std::int32_t{0}}}, .carIndex = 1};
  r.result.points = points;
  return replay::encodeReplay(r);
}

std::vector<std::uint8_t> upload(const std::string& player, std::vector<std::uint8_t> replay,
                                 std::string version = "v1") {
  return encode(ClientMsg{UploadMsg{.gameVersion = std::move(version), .player = player, .replay = std::move(replay)}});
}

// Wires a real store and pool to a service whose output is kept in memory. Time reaches the
// service only through the nowMs arguments, so hours pass in a test without waiting.
class LeaderboardServiceTest : public ::testing::Test {
protected:
  LeaderboardServiceTest() {
    std::string error;
    store_ = openScoreStore((dir_ / "board.db").string(), error);
    // The check holds until released_ is set, so uploads sent before drain() stay queued and the
    // limits can be counted exactly.
    pool_ = std::make_unique<VerifyPool>(2, [this](std::span<const std::uint8_t> bytes) {
      while (!released_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Counted after the wait, so a check still held is not in the figure.
      ++checks_;
      // The result is used without a test for failure because the service refuses bytes that are
      // not a replay before they reach the pool.
      const auto decoded = replay::decodeReplay(bytes);
      // Stands for a re-drive that reaches other figures when the claim is over 5000 points.
      if (decoded.value().result.points > 5000) return CheckOutcome{.reason = "the results differ: points"};
      return CheckOutcome{.matches = true};
    });
    service_ = std::make_unique<LeaderboardService>(config(), *store_, *pool_, output_);
  }

  // Room for five uploads of replayBytes().
  static LeaderboardConfig config(std::size_t queueBytes = 5 * replayBytes(1).size()) {
    return LeaderboardConfig{.buildId = "build-1",
                             .contentHash = "content-1",
                             .queueBytes = queueBytes,
                             .queuedPerPlayer = 2,
                             .uploadsPerHour = 3};
  }

  // `peer` sends; what it hears last.
  ServiceMsg send(net::PeerId peer, std::vector<std::uint8_t> bytes, std::uint64_t nowMs = 0) {
    // Repeated for each message, also from a peer that has sent before; the limit tests thus also
    // cover a peer that connects again under the same number.
    service_->peerConnected(peer, nowMs);
    service_->received(peer, bytes, nowMs);
    return output_.heard[peer].back();
  }

  // Lets the checks go and ticks the service until its queue is empty. The 5000 rounds of at least
  // 1 ms make a stuck check a failure after some seconds instead of a hang.
  void drain(std::uint64_t nowMs = 0) {
    released_.store(true);
    for (int i = 0; i < 5000 && service_->queued() > 0; ++i) {
      service_->tick(nowMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(service_->queued(), 0u);
  }

  // The order of these members matters, since they are destroyed from the last up: the service
  // goes before the pool, output and store it was given, the pool before the flags its check
  // reads, and the store before the folder holding its file.
  testing::TempDir dir_;
  std::unique_ptr<ScoreStore> store_;
  // Nothing sets this back to false, so after the first drain() later checks run without waiting.
  std::atomic<bool> released_{false};
  std::atomic<int> checks_{0};
  HeardOutput output_;
  std::unique_ptr<VerifyPool> pool_;
  std::unique_ptr<LeaderboardService> service_;
};

// Peers 1 to 5 use five different names and fill the queue with one upload each. No name reaches
// its limit of 2 waiting, so the other 195 of the 200 are refused for bytes alone.
TEST_F(LeaderboardServiceTest, AFloodNeverTakesTheQueuePastItsBytes) {
  int queued = 0, busy = 0;
  for (net::PeerId peer = 1; peer <= 200; ++peer) {
    const ServiceMsg answer = send(peer, upload("flooder" + std::to_string(peer % 50), replayBytes(100)));
    if (std::holds_alternative<QueuedMsg>(answer)) ++queued;
    if (const auto* b = std::get_if<BusyMsg>(&answer)) {
      ++busy;
      EXPECT_EQ(b->reason, "the check queue is full; try again later");
    }
    // Tested after every upload, since a look at the end would miss a queue that went over and
    // came back.
    ASSERT_LE(service_->queuedBytes(), config().queueBytes);
  }
  EXPECT_EQ(queued, 5);
  EXPECT_EQ(busy, 195);
  EXPECT_EQ(service_->stats().peakQueued, 5u);
  drain();
  EXPECT_EQ(service_->stats().recorded, 5u);
  // Room again once the checks are done.
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(999, upload("late", replayBytes(100)))));
}

// Ann's uploads at 0, 0 and 1000 ms use up her 3 for the hour. The one refused at 0 does not
// count, or the upload at 1000 would already be the fourth.
TEST_F(LeaderboardServiceTest, EachPlayerKeepsToTheirLimits) {
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(1, upload("ann", replayBytes(1)))));
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(1, upload("ann", replayBytes(2)))));
  EXPECT_EQ(std::get<BusyMsg>(send(1, upload("ann", replayBytes(3)))).reason, "ann has 2 races waiting to be checked");
  // Another player is not held up by ann.
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(2, upload("bo", replayBytes(3)))));
  drain();
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(1, upload("ann", replayBytes(4)), 1000)));
  drain(1000);
  EXPECT_EQ(std::get<BusyMsg>(send(1, upload("ann", replayBytes(5)), 2000)).reason,
            "ann has uploaded 3 races in the last hour");
  // At 3,600,001 ms the two uploads from time 0 are over an hour old, which leaves only the one
  // from 1000 ms in the window.
  EXPECT_TRUE(std::holds_alternative<QueuedMsg>(send(1, upload("ann", replayBytes(5)), kHourMs + 1)));

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } kNotTaken[] = {
      {"not signed in", upload("", replayBytes(1)), "sign in first: an upload needs the signed-in player's name"},
      {"another version", upload("cy", replayBytes(1), "v0"), "game version v0 is not served here (this service: v1)"},
  };
  for (const auto& c : kNotTaken) EXPECT_EQ(std::get<BusyMsg>(send(3, c.bytes)).reason, c.reason) << c.what;
  // A refused upload leaves the peer connected; bytes that are no client message, as sent next,
  // cost it the connection.
  EXPECT_TRUE(output_.disconnected.empty());
  send(4, {0x01, 0x02});
  EXPECT_EQ(output_.disconnected, std::vector<net::PeerId>{4});
}

// Both peers are last heard at 0. At kIdleMs peer 1 is dropped, while peer 2 stays because its
// check is still held; once it has its verdict it is dropped like any other silent peer.
TEST_F(LeaderboardServiceTest, SilentPeersAreDroppedButUploadersWaitForTheirVerdict) {
  service_->peerConnected(1, 0);
  send(2, upload("ann", replayBytes(1)));
  service_->tick(LeaderboardService::kIdleMs);
  EXPECT_EQ(output_.disconnected, std::vector<net::PeerId>{1});
  drain(LeaderboardService::kIdleMs);
  EXPECT_TRUE(std::holds_alternative<VerdictMsg>(output_.heard[2].back()));
  service_->tick(2 * LeaderboardService::kIdleMs);
  EXPECT_EQ(output_.disconnected, (std::vector<net::PeerId>{1, 2}));
}

TEST_F(LeaderboardServiceTest, OnlyAMatchingReDriveBecomesAScore) {
  released_.store(true);
  // A queue of 1 MiB, so that the replay with the 1000-byte build name is judged on its build and
  // not turned away for lack of room.
  service_ = std::make_unique<LeaderboardService>(config(1 << 20), *store_, *pool_, output_);
  const struct {
    const char* what;
    std::vector<std::uint8_t> replay;
    std::string reason;  // empty: recorded
  } kCases[] = {
      {"honest", replayBytes(1200), ""},
      {"claims what the re-drive does not reach", replayBytes(9000), "the results differ: points"},
      {"another build", replayBytes(1300, "build-0"), "recorded by build build-0; this service counts build build-1"},
      {"other content", replayBytes(1300, "build-1", "content-0"),
       "recorded on content content-0; this service counts content content-1"},
      {"not a replay", {'N', 'M', 'R', 'P', 1}, "not a replay: "},
      // The reason quotes it, cut to what a verdict carries.
      {"another build of a long name", replayBytes(1300, std::string(1000, 'x') + "\xe6\x98\x8e"),
       "recorded by build xxx"},
  };
  net::PeerId peer = 10;
  for (const auto& c : kCases) {
    ++peer;
    send(peer, upload("player" + std::to_string(peer), c.replay));
    drain();
    const auto& verdict = std::get<VerdictMsg>(output_.heard[peer].back());
    EXPECT_EQ(verdict.recorded, c.reason.empty()) << c.what;
    // Reasons are compared as prefixes, because some go on with details or are cut. The empty
    // prefix fits anything, so the honest case rests on the recorded flag.
    EXPECT_TRUE(verdict.reason.starts_with(c.reason)) << c.what << ": " << verdict.reason;
    EXPECT_LE(verdict.reason.size(), kMaxReasonBytes) << c.what;
  }
  // Only the two that decoded on this build and content were driven again.
  EXPECT_EQ(checks_.load(), 2);
  const auto table = store_->top({}).value();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].points, 1200);
  const auto refusals = store_->refusals(10).value();
  // Six cases less the one recorded. Refusals come newest first, so the 9000-point claim, refused
  // first, is at the back.
  ASSERT_EQ(refusals.size(), 5u);
  EXPECT_EQ(refusals.back().reason, "the results differ: points");
  EXPECT_EQ(refusals.back().claimedPoints, 9000);
}

}  // namespace
}  // namespace nm::leaderboard
