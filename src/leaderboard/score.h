#pragma once
// What the leaderboard keeps: the scores it has re-driven, the uploads it refused, and what a table asks.

#include <cstdint>
#include <string>

namespace nm::leaderboard {

// A board is one race mode on one race scene; a player has one row on it, their best.
struct Score {
  std::string player{};
  int mode = 0;   // the race mode's index (one-way 0, two-way 1, time-attack 2, bomb 3)
  int scene = 0;  // the race scene's build number
  float points = 0;
  float km = 0;
  int nearMisses = 0;
  int car = 0;  // catalogue index
  std::uint32_t seed = 0;
  std::int64_t recordedAt = 0;  // Unix seconds

  bool operator==(const Score&) const = default;
};

// An upload whose score was not kept, and why.
struct Refusal {
  std::string player{};
  int mode = -1;  // -1 and 0 when the replay did not say
  int scene = 0;
  float claimedPoints = 0;
  std::string reason{};
  std::int64_t refusedAt = 0;

  bool operator==(const Refusal&) const = default;
};

struct TableQuery {
  int mode = -1;   // -1: every mode
  int scene = 0;   // 0: every scene
  std::size_t top = 10;  // rows per board
};

// Rows per board a query may ask for, and refusals a store keeps (the oldest go first).
inline constexpr std::size_t kMaxTop = 100;
inline constexpr std::size_t kKeptRefusals = 10000;

}  // namespace nm::leaderboard
