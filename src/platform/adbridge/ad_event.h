#pragma once
// What the simulated native side of the advertising bridge records: one entry per placement shown or
// skipped and per rewarded request and answer, in the order they happened.

#include <cstdint>
#include <string>
#include <string_view>

namespace nm {

enum class AdEventKind { Shown, Skipped, RewardRequested, RewardGranted, RewardFailed };

struct AdEvent {
  AdEventKind kind = AdEventKind::Shown;
  std::string placement;
  // The rewarded request's optional argument; empty for placement ads and requests without one.
  std::string argument;
  // The banner option of a placement ad.
  bool banner = false;
  // The rewarded request this event belongs to; 0 for placement ads.
  std::uint64_t requestId = 0;

  bool operator==(const AdEvent&) const = default;
};

std::string_view toString(AdEventKind kind);

// One line for the command line, e.g. `shown "OpenWin" banner` or `reward-granted "PlayerBuyCars" #2 arg="Car"`.
std::string describe(const AdEvent& event);

}  // namespace nm
