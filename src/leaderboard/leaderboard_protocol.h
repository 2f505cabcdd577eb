#pragma once
// The leaderboard's messages, on its own ENet port beside the room service's (the room port + 1). Each
// is one reliable packet: a kind byte, then fields as the replay file writes them (byte_stream.h).
//
// A phone sends Upload (the signed-in player's name and a finished race's replay) and hears Queued, then
// Verdict once the service has driven the race again; or Busy when the upload was not taken (limits, not
// signed in, another game version). `scores` sends Query and hears Table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "leaderboard/score.h"

namespace nm::leaderboard {

// The room service's port + this is the leaderboard's.
inline constexpr std::uint16_t kPortOffset = 1;
// A replay the service takes: a half-hour race fits with room to spare.
inline constexpr std::size_t kMaxUploadBytes = 512 * 1024;
inline constexpr std::size_t kMaxPacketBytes = kMaxUploadBytes + 1024;
inline constexpr std::size_t kMaxPlayerNameBytes = 64;
inline constexpr std::size_t kMaxReasonBytes = 1024;

struct UploadMsg {
  std::string gameVersion{};
  std::string player{};
  std::vector<std::uint8_t> replay{};
  bool operator==(const UploadMsg&) const = default;
};
struct QueryMsg {
  TableQuery query;
};
struct QueuedMsg {
  std::uint64_t ticket = 0;
  std::uint64_t ahead = 0;  // uploads waiting before it
  bool operator==(const QueuedMsg&) const = default;
};
struct BusyMsg {
  std::string reason{};
  bool operator==(const BusyMsg&) const = default;
};
struct VerdictMsg {
  std::uint64_t ticket = 0;
  bool recorded = false;  // the race drove again to its result: the score counts
  bool best = false;      // and it is the player's best on its board
  std::string reason{};     // why not, when not recorded
  bool operator==(const VerdictMsg&) const = default;
};
struct TableMsg {
  std::vector<Score> rows{};
};

using ClientMsg = std::variant<UploadMsg, QueryMsg>;
using ServiceMsg = std::variant<QueuedMsg, BusyMsg, VerdictMsg, TableMsg>;

std::vector<std::uint8_t> encode(const ClientMsg& message);
std::vector<std::uint8_t> encode(const ServiceMsg& message);
// Untrusted bytes: nullopt, with the reason in `error`, for anything malformed. Never throws.
std::optional<ClientMsg> decodeClientMsg(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<ServiceMsg> decodeServiceMsg(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace nm::leaderboard
