/*
 * Carries one request to the leaderboard over a connection of its own and blocks the caller until
 * an answer settles it or the wait runs out. exchange() owns the link from connect to disconnect;
 * uploadScore() and fetchScores() hand it a request and a callback that returns true once the
 * awaited answer has come. An upload may hear that it is queued before its verdict, while a query
 * ends at the first answer.
 */
#include "leaderboard/score_upload.h"

#include <thread>

#include "foundation/network_keys.h"
#include "leaderboard/leaderboard_protocol.h"
#include "platform/net/enet_transport.h"

namespace nm::leaderboard {
namespace {

using Clock = std::chrono::steady_clock;

// Sends one request and feeds each answer to `heard` until it returns true; false when the link went
// down or `wait` passed first (`error` says which).
template <typename Heard>
bool exchange(const net::ConnectionSettings& roomService, const ClientMsg& request, std::chrono::milliseconds wait,
              std::string& error, Heard heard) {
  net::ConnectionSettings settings = roomService;
  settings.port = static_cast<std::uint16_t>(roomService.port + kPortOffset);
  const std::string where = settings.host + ":" + std::to_string(settings.port);
  net::EnetTransport transport(kMaxPacketBytes);
  if (!transport.connect(settings)) {
    error = "cannot reach the leaderboard at " + where;
    return false;
  }
  // One deadline covers connecting, sending and waiting for the answer, so a slow connection
  // leaves less time for the verdict.
  const auto deadline = Clock::now() + wait;
  std::vector<net::TransportEvent> events;
  bool sent = false;
  while (Clock::now() < deadline) {
    events.clear();
    transport.poll(events);
    for (net::TransportEvent& event : events) {
      if (event.kind == net::TransportEvent::Kind::Connected) {
        // The request can go only once the link is up; sent then lets the errors tell a
        // leaderboard that never answered from one that went quiet or hung up.
        transport.send(net::Channel::Reliable, encode(request));
        sent = true;
      } else if (event.kind == net::TransportEvent::Kind::Disconnected) {
        error = sent ? "the leaderboard at " + where + " hung up" : "no leaderboard answers at " + where;
        return false;
      } else {
        std::optional<ServiceMsg> answer = decodeServiceMsg(event.data, error);
        if (!answer) {
          error = "the leaderboard at " + where + " answered garbage: " + error;
          transport.disconnect();
          return false;
        }
        if (heard(*answer)) {
          transport.disconnect();
          // Lets a disconnect still waiting to be sent go out before the transport is destroyed on
          // return.
          transport.flush();
          return true;
        }
      }
    }
    transport.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  error = sent ? "the leaderboard at " + where + " did not answer in time" : "no leaderboard answers at " + where;
  transport.disconnect();
  transport.flush();
  return false;
}

}  // namespace

UploadAnswer uploadScore(const net::ConnectionSettings& roomService, const std::string& player,
                         std::span<const std::uint8_t> replay, std::chrono::milliseconds wait) {
  UploadAnswer result;
  const UploadMsg upload{.gameVersion = std::string(netkeys::kGameVersion),
                         .player = player,
                         .replay = std::vector<std::uint8_t>(replay.begin(), replay.end())};
  // exchange() writes its error straight into result.reason, so a failure keeps its explanation; a
  // Busy or a verdict replaces the whole result instead.
  const bool answered = exchange(roomService, upload, wait, result.reason, [&](const ServiceMsg& answer) {
    if (const auto* busy = std::get_if<BusyMsg>(&answer)) {
      result = UploadAnswer{.kind = UploadAnswer::Kind::Busy, .reason = busy->reason};
      return true;
    }
    if (const auto* verdict = std::get_if<VerdictMsg>(&answer)) {
      result = UploadAnswer{.kind = verdict->recorded ? UploadAnswer::Kind::Recorded : UploadAnswer::Kind::Refused,
                            .best = verdict->best,
                            .reason = verdict->reason};
      return true;
    }
    return false;  // Queued: the verdict follows
  });
  if (!answered) result.kind = UploadAnswer::Kind::Unreachable;
  return result;
}

std::optional<std::vector<Score>> fetchScores(const net::ConnectionSettings& roomService, const TableQuery& query,
                                              std::string& error, std::chrono::milliseconds wait) {
  std::optional<std::vector<Score>> rows;
  const bool answered = exchange(roomService, QueryMsg{.query = query}, wait, error, [&](const ServiceMsg& answer) {
    if (const auto* table = std::get_if<TableMsg>(&answer)) rows = table->rows;
    else if (const auto* busy = std::get_if<BusyMsg>(&answer)) error = busy->reason;
    return true;
  });
  // An answer is not always a table: after Busy, rows is still empty and the caller gets nullopt
  // with the reason in error.
  return answered ? rows : std::nullopt;
}

}  // namespace nm::leaderboard
