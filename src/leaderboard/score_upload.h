#pragma once
// The phone's side of the leaderboard: upload a finished race's replay, read the table. Both reach the
// leaderboard beside the room service (its port + kPortOffset) and wait for the answer on the calling
// thread; neither throws.
//
// A game command that has a finished race's replay bytes and the signed-in player's name calls
//   uploadScore(net::storedConnectionSettings(), userName, replay::encodeReplay(replay))
// and tells the player what came back.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "leaderboard/score.h"
#include "platform/net/connection_settings.h"

namespace nm::leaderboard {

struct UploadAnswer {
  enum class Kind {
    Recorded,     // driven again to the same result: the score counts
    Refused,      // kept as a refusal, with its reason
    Busy,         // not taken (limits, not signed in, another version): try later
    Unreachable,  // no leaderboard answered in time
  };
  Kind kind = Kind::Unreachable;
  bool best = false;  // Recorded: it is the player's best on its board
  std::string reason{};
};

inline constexpr std::chrono::seconds kDefaultUploadWait{60};

// Waits for the verdict up to `wait` (the service drives the race again first).
UploadAnswer uploadScore(const net::ConnectionSettings& roomService, const std::string& player,
                         std::span<const std::uint8_t> replay, std::chrono::milliseconds wait = kDefaultUploadWait);

// The boards the query names; nullopt, with the reason in `error`, when no table came back.
std::optional<std::vector<Score>> fetchScores(const net::ConnectionSettings& roomService, const TableQuery& query,
                                              std::string& error,
                                              std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace nm::leaderboard
