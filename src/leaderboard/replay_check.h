#pragma once
// Drives an uploaded replay again in a child process: the game's engine is one per process, so every
// check is a process of its own, `nearmiss --lang en --data-dir <private> replay --json <private file>`,
// started with fork and execv (arguments only, no shell) on a private temporary folder removed after.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace nm::leaderboard {

struct CheckOutcome {
  bool matches = false;
  std::string reason{};  // why not, when it does not match
};

// `executable` is the nearmiss to run; a check that takes longer than `limit` is killed and fails.
CheckOutcome checkInChild(const std::string& executable, std::span<const std::uint8_t> replay,
                          std::chrono::milliseconds limit);

}  // namespace nm::leaderboard
