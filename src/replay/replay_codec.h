#pragma once
// The replay file: bytes out of a Replay and a Replay out of bytes.
//
// Layout: the magic "NMRP", the format version (16 bits), then the fields of replay.h in their order
// (integers as LEB128 varints, zigzag for signed ones; floats as their 32 bits; text as a length and
// UTF-8 bytes; keys as the prefix they share with the key before and the rest), the inputs run-length
// encoded, and an FNV-1a checksum of everything before it. All
// little-endian.
//
// decodeReplay takes untrusted bytes (a replay may come from another machine): every count is checked
// against the limits below before anything is allocated, and every malformed, truncated or damaged input
// ends in one error string. Neither function throws.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "replay/replay.h"

namespace nm::replay {

inline constexpr std::uint16_t kFormatVersion = 2;
// A replay file larger than this is refused unread: half an hour of race fits several times over.
inline constexpr std::size_t kMaxReplayBytes = 4u * 1024u * 1024u;
// Driver steps: half an hour of race.
inline constexpr std::size_t kMaxSteps = 30u * 60u * 50u;
// Stored keys in each list, totals rows, and bytes in one text.
inline constexpr std::size_t kMaxEntries = 16384;
inline constexpr std::size_t kMaxTotals = 64;
inline constexpr std::size_t kMaxTextBytes = 1024;

// Either a replay or the reason there is none.
class DecodeResult {
public:
  DecodeResult(Replay replay) : value_(std::move(replay)) {}
  static DecodeResult failure(std::string message) { return DecodeResult(Error{std::move(message)}); }

  bool ok() const { return std::holds_alternative<Replay>(value_); }
  explicit operator bool() const { return ok(); }

  // Precondition ok(); otherwise throws std::bad_variant_access.
  const Replay& value() const& { return std::get<Replay>(value_); }
  Replay&& value() && { return std::get<Replay>(std::move(value_)); }
  // Empty when ok().
  const std::string& error() const;

private:
  struct Error {
    std::string message;
  };
  explicit DecodeResult(Error error) : value_(std::move(error)) {}

  std::variant<Replay, Error> value_;
};

std::vector<std::uint8_t> encodeReplay(const Replay& replay);

// Errors: not a replay (magic), another format version, truncated, damaged (checksum), a count above
// its limit, an unknown value kind, and lists that disagree (one state hash per input, one checkpoint
// per kCheckpointSteps steps).
DecodeResult decodeReplay(std::span<const std::uint8_t> bytes);

}  // namespace nm::replay
