/*
 * Takes uploads and queries from peers, has the pool check each accepted replay and stores the
 * score or the refusal. onUpload() settles what it can by itself, then parks the claimed score in
 * pending_ under a ticket; tick() collects finished checks and conclude() finds the score again by
 * that ticket. The counts per player, per peer and of queued bytes rise in onUpload() and must
 * fall in conclude(), or the limits would stay used up. Nothing here locks, so one thread must
 * make the calls, as the host's loop does.
 */
#include "leaderboard/leaderboard_service.h"

#include <algorithm>
#include <chrono>

#include "foundation/prefs_keys.h"
#include "platform/core/log.h"
#include "replay/replay_codec.h"

namespace nm::leaderboard {
namespace {

constexpr std::uint64_t kHourMs = 60 * 60 * 1000;
constexpr std::uint64_t kSweepMs = 60 * 1000;

// Wall-clock time for stored records, which must keep its meaning after a restart; limits and idle
// times use the caller's nowMs instead.
std::int64_t unixNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The text cut to at most `bytes`, never inside a UTF-8 sequence.
std::string cutToBytes(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte dropped. While it is a continuation byte the cut would split a
  // character, so it moves back to the lead byte: "aé" (61 C3 A9) cut to 2 bytes steps from A9 to
  // C3 and leaves "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

int modeOf(const replay::Replay& r) {
  for (const SettingsEntry& entry : r.modeSetup) {
    if (entry.key == keys::kSelectedModeIndex && entry.kind() == SettingsKind::Int) return std::get<std::int32_t>(entry.value);
  }
  // No integer entry for the mode; onUpload() refuses any negative mode.
  return -1;
}

}  // namespace

LeaderboardService::LeaderboardService(LeaderboardConfig config, ScoreStore& store, VerifyPool& pool,
                                       net::ServerOutput& output)
    : config_(std::move(config)), store_(store), pool_(pool), output_(output) {}

void LeaderboardService::peerConnected(net::PeerId peer, std::uint64_t nowMs) {
  peers_.try_emplace(peer, PeerState{.lastHeardMs = nowMs});
}

void LeaderboardService::peerDisconnected(net::PeerId peer) { peers_.erase(peer); }

void LeaderboardService::received(net::PeerId peer, std::span<const std::uint8_t> bytes, std::uint64_t nowMs) {
  if (const auto it = peers_.find(peer); it != peers_.end()) it->second.lastHeardMs = nowMs;
  std::string error;
  std::optional<ClientMsg> message = decodeClientMsg(bytes, error);
  if (!message) {
    ++stats_.malformed;
    // The answer must go before the erase, because send() ignores peers that are not in peers_.
    send(peer, BusyMsg{.reason = "malformed request: " + error});
    peers_.erase(peer);
    output_.disconnect(peer);
    return;
  }
  if (auto* query = std::get_if<QueryMsg>(&*message)) onQuery(peer, query->query);
  else onUpload(peer, std::get<UploadMsg>(*message), nowMs);
}

void LeaderboardService::onQuery(net::PeerId peer, const TableQuery& query) {
  std::optional<std::vector<Score>> rows = store_.top(query);
  if (!rows) {
    logError("leaderboard: " + store_.error());
    send(peer, BusyMsg{.reason = "the leaderboard cannot read its table now"});
    return;
  }
  send(peer, TableMsg{.rows = std::move(*rows)});
}

std::string LeaderboardService::busyReason(const UploadMsg& upload, std::uint64_t nowMs) {
  if (upload.gameVersion != config_.gameVersion) {
    return "game version " + upload.gameVersion + " is not served here (this service: " + config_.gameVersion + ")";
  }
  if (upload.player.empty()) return "sign in first: an upload needs the signed-in player's name";
  // A lookup that does not insert, so a refused upload leaves no entry for an unknown name.
  if (const auto found = players_.find(upload.player); found != players_.end()) {
    // Times are appended in order, so expired ones are at the front. One from 1,000 ms stops
    // counting at 3,601,000 ms.
    PlayerUse& use = found->second;
    while (!use.uploadTimes.empty() && nowMs - use.uploadTimes.front() >= kHourMs) use.uploadTimes.pop_front();
    if (use.uploadTimes.size() >= config_.uploadsPerHour) {
      return upload.player + " has uploaded " + std::to_string(use.uploadTimes.size()) + " races in the last hour";
    }
    if (use.queued >= config_.queuedPerPlayer) {
      return upload.player + " has " + std::to_string(use.queued) + " races waiting to be checked";
    }
  }
  if (queuedBytes_ + upload.replay.size() > config_.queueBytes) return "the check queue is full; try again later";
  return {};
}

void LeaderboardService::onUpload(net::PeerId peer, UploadMsg& upload, std::uint64_t nowMs) {
  // A busy answer gets no ticket and uses none of the player's hourly allowance.
  if (std::string reason = busyReason(upload, nowMs); !reason.empty()) {
    ++stats_.busy;
    send(peer, BusyMsg{.reason = std::move(reason)});
    return;
  }
  ++stats_.uploads;
  // Counted before decoding, so uploads refused below use up the allowance too.
  players_[upload.player].uploadTimes.push_back(nowMs);
  const std::uint64_t ticket = nextTicket_++;
  // Filled in as facts become known: a replay that does not decode is stored with the player's
  // name and the reason alone.
  Refusal refusal{.player = upload.player, .refusedAt = unixNow()};
  const replay::DecodeResult decoded = replay::decodeReplay(upload.replay);
  if (!decoded) {
    refusal.reason = "not a replay: " + decoded.error();
    refuse(peer, ticket, std::move(refusal));
    return;
  }
  const replay::Replay& r = decoded.value();
  refusal.mode = modeOf(r);
  refusal.scene = r.scene;
  refusal.claimedPoints = r.result.points;
  // Only the first mismatch is named. Settling these here keeps such replays out of the queue and
  // off the pool.
  if (r.buildId != config_.buildId) {
    refusal.reason = "recorded by build " + r.buildId + "; this service counts build " + config_.buildId;
  } else if (r.contentHash != config_.contentHash) {
    refusal.reason = "recorded on content " + r.contentHash + "; this service counts content " + config_.contentHash;
  } else if (refusal.mode < 0) {
    refusal.reason = "the replay names no race mode";
  }
  if (!refusal.reason.empty()) {
    refuse(peer, ticket, std::move(refusal));
    return;
  }
  // These are the replay's own claims; they reach the score table only if the check matches. The
  // size is noted now because the replay is moved away on submit.
  Pending pending{.peer = peer,
                  .score = Score{.player = upload.player,
                                 .mode = refusal.mode,
                                 .scene = r.scene,
                                 .points = r.result.points,
                                 .km = r.result.km,
                                 .nearMisses = r.result.nearMisses,
                                 .car = r.carIndex,
                                 .seed = r.seed},
                  .bytes = upload.replay.size()};
  ++players_[upload.player].queued;
  // A pending check also keeps dropIdlePeers() from disconnecting a peer that is silently waiting
  // for its verdict.
  if (const auto it = peers_.find(peer); it != peers_.end()) ++it->second.pending;
  queuedBytes_ += pending.bytes;
  pending_.emplace(ticket, std::move(pending));
  stats_.peakQueueBytes = std::max(stats_.peakQueueBytes, queuedBytes_);
  stats_.peakQueued = std::max(stats_.peakQueued, pending_.size());
  pool_.submit(ticket, std::move(upload.replay));
  // The upload itself is already in pending_, hence the minus one: the first into an empty queue
  // hears 0 ahead.
  send(peer, QueuedMsg{.ticket = ticket, .ahead = pending_.size() - 1});
}

void LeaderboardService::refuse(net::PeerId peer, std::uint64_t ticket, Refusal refusal) {
  ++stats_.refused;
  // A reason quotes the replay's own texts; it is kept and sent no longer than a verdict carries.
  refusal.reason = cutToBytes(std::move(refusal.reason), kMaxReasonBytes);
  VerdictMsg verdict{.ticket = ticket, .reason = refusal.reason};
  // A failed write is counted and logged, yet the peer still hears its verdict.
  if (!store_.refuse(refusal)) {
    ++stats_.storeFailures;
    logError("leaderboard: " + store_.error());
  }
  send(peer, std::move(verdict));
}

void LeaderboardService::tick(std::uint64_t nowMs) {
  // Verdicts go out before idle peers are dropped, so a long-silent peer whose last check ends now
  // is answered first.
  for (const VerifyPool::Done& done : pool_.takeDone()) conclude(done.ticket, done.outcome);
  dropIdlePeers(nowMs);
  if (nowMs - lastSweepMs_ >= kSweepMs) {
    lastSweepMs_ = nowMs;
    forgetIdlePlayers(nowMs);
  }
}

void LeaderboardService::conclude(std::uint64_t ticket, const CheckOutcome& outcome) {
  const auto it = pending_.find(ticket);
  if (it == pending_.end()) return;
  Pending pending = std::move(it->second);
  pending_.erase(it);
  queuedBytes_ -= pending.bytes;
  // The entry still exists, since forgetIdlePlayers() keeps players with queued checks.
  --players_[pending.score.player].queued;
  // The uploader may have left; its score is still recorded, and send() drops the verdict.
  if (const auto peer = peers_.find(pending.peer); peer != peers_.end()) --peer->second.pending;
  ++stats_.verified;
  Score& score = pending.score;
  if (!outcome.matches) {
    refuse(pending.peer, ticket,
           Refusal{.player = score.player, .mode = score.mode, .scene = score.scene, .claimedPoints = score.points,
                   .reason = outcome.reason, .refusedAt = unixNow()});
    return;
  }
  score.recordedAt = unixNow();
  // No value means the store failed; false means the score was stored but is not the player's
  // best.
  const std::optional<bool> best = store_.record(score);
  if (!best) {
    ++stats_.storeFailures;
    logError("leaderboard: " + store_.error());
    send(pending.peer, VerdictMsg{.ticket = ticket, .reason = "the race checked out, but the leaderboard could not store it"});
    return;
  }
  ++stats_.recorded;
  send(pending.peer, VerdictMsg{.ticket = ticket, .recorded = true, .best = *best});
}

void LeaderboardService::forgetIdlePlayers(std::uint64_t nowMs) {
  std::erase_if(players_, [nowMs](const auto& entry) {
    const PlayerUse& use = entry.second;
    // The last time is the newest, so once it is an hour old the others are too and the entry
    // limits nothing.
    return use.queued == 0 && (use.uploadTimes.empty() || nowMs - use.uploadTimes.back() >= kHourMs);
  });
}

void LeaderboardService::dropIdlePeers(std::uint64_t nowMs) {
  for (auto it = peers_.begin(); it != peers_.end();) {
    if (it->second.pending == 0 && nowMs - it->second.lastHeardMs >= kIdleMs) {
      // The output must not call peerDisconnected() from here, as that would erase the entry under
      // the iterator; the host's disconnect() does not.
      output_.disconnect(it->first);
      it = peers_.erase(it);
    } else {
      ++it;
    }
  }
}

void LeaderboardService::send(net::PeerId peer, const ServiceMsg& message) {
  if (!peers_.contains(peer)) return;
  const std::vector<std::uint8_t> bytes = encode(message);
  output_.send(peer, net::Channel::Reliable, bytes);
}

}  // namespace nm::leaderboard
