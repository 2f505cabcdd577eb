#pragma once
// The leaderboard service, independent of the transport that carries it (leaderboard_host.h on ENet).
// Single-threaded: the host calls it from one loop; the verify pool's workers drive the races.
//
// An upload is taken when its sender names the served game version and a signed-in player, the player is
// within their limits (uploads waiting, uploads an hour) and the queue's bytes stay within their budget;
// otherwise it is answered Busy and forgotten. A taken upload whose replay does not decode, or was
// recorded by another build or on other content, is refused at once; the rest are driven again, and a
// score is recorded only when the second run reaches the recorded result. Every refusal is kept with its
// reason, never as a score. A peer that has no upload waiting and has said nothing for kIdleMs is
// disconnected, so that silent connections cannot hold the host's few places.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>

#include "leaderboard/leaderboard_protocol.h"
#include "leaderboard/score_store.h"
#include "leaderboard/verify_pool.h"
#include "platform/net/server/room_service.h"

namespace nm::leaderboard {

struct LeaderboardConfig {
  std::string gameVersion = "v1";
  std::string buildId{};      // the only build whose replays count
  std::string contentHash{};  // the only content whose replays count
  std::size_t queueBytes = 16 * 1024 * 1024;  // replay bytes waiting or being driven, all players together
  std::size_t queuedPerPlayer = 2;            // one player's uploads waiting or being driven
  std::size_t uploadsPerHour = 30;            // one player's uploads taken in any hour
};

struct LeaderboardStats {
  std::uint64_t uploads = 0;   // taken
  std::uint64_t busy = 0;      // answered Busy
  std::uint64_t verified = 0;  // driven again by a worker
  std::uint64_t recorded = 0;
  std::uint64_t refused = 0;
  std::uint64_t storeFailures = 0;
  std::uint64_t malformed = 0;
  std::size_t peakQueueBytes = 0;
  std::size_t peakQueued = 0;
};

class LeaderboardService {
public:
  LeaderboardService(LeaderboardConfig config, ScoreStore& store, VerifyPool& pool, net::ServerOutput& output);

  static constexpr std::uint64_t kIdleMs = 10'000;

  void peerConnected(net::PeerId peer, std::uint64_t nowMs);
  void peerDisconnected(net::PeerId peer);
  void received(net::PeerId peer, std::span<const std::uint8_t> bytes, std::uint64_t nowMs);
  // Keeps what the workers concluded and answers the uploaders still connected. Call often.
  void tick(std::uint64_t nowMs);

  std::size_t queued() const { return pending_.size(); }
  std::size_t queuedBytes() const { return queuedBytes_; }
  const LeaderboardStats& stats() const { return stats_; }

private:
  struct Pending {
    net::PeerId peer = 0;
    Score score;  // as the replay claims it
    std::size_t bytes = 0;
  };
  struct PeerState {
    std::uint64_t lastHeardMs = 0;  // when it connected or last sent
    std::size_t pending = 0;        // its uploads waiting or being driven
  };
  struct PlayerUse {
    std::deque<std::uint64_t> uploadTimes;  // of the last hour, oldest first
    std::size_t queued = 0;
  };

  void onQuery(net::PeerId peer, const TableQuery& query);
  void onUpload(net::PeerId peer, UploadMsg& upload, std::uint64_t nowMs);
  // Why the upload is not taken; empty when it is.
  std::string busyReason(const UploadMsg& upload, std::uint64_t nowMs);
  void refuse(net::PeerId peer, std::uint64_t ticket, Refusal refusal);
  void conclude(std::uint64_t ticket, const CheckOutcome& outcome);
  void forgetIdlePlayers(std::uint64_t nowMs);
  void dropIdlePeers(std::uint64_t nowMs);
  void send(net::PeerId peer, const ServiceMsg& message);

  LeaderboardConfig config_;
  ScoreStore& store_;
  VerifyPool& pool_;
  net::ServerOutput& output_;
  std::unordered_map<net::PeerId, PeerState> peers_;
  std::unordered_map<std::uint64_t, Pending> pending_;
  std::unordered_map<std::string, PlayerUse> players_;
  std::size_t queuedBytes_ = 0;
  std::uint64_t nextTicket_ = 1;
  std::uint64_t lastSweepMs_ = 0;
  LeaderboardStats stats_;
};

}  // namespace nm::leaderboard
