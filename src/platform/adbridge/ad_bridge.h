#pragma once
// The advertising bridge between the game and the phone application's native side.
//
// The game names a placement: a placement ad is shown (or skipped while ads are suppressed); a rewarded
// placement carries a success callback. Here the native side is simulated: it records every event
// (events()) and answers rewarded requests by a policy. Answers are delivered only from service(), which
// the frame loop calls once per frame, so a callback never runs inside showPlacement or startRewarded and
// always at least one service() after its request. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adbridge/ad_event.h"

namespace nm {

// How the simulated native side answers rewarded requests.
enum class RewardPolicy {
  AlwaysSucceed,
  AlwaysFail,
  // No answer until answer() gives one (tests, the command line).
  Held,
};

class AdBridge {
public:
  using RequestId = std::uint64_t;
  using SuccessCallback = std::function<void()>;

  // Shows the advertisement of a placement, or records it as skipped while suppressed.
  void showPlacement(std::string_view placement, bool banner = false);

  // Starts a rewarded placement. onSuccess runs at most once, from a later service(), and only if the
  // native side reports success; on failure it is dropped. Rewarded placements are never suppressed:
  // they are how the player buys cars and the ad-free unlock. Returns the id the native side answers to.
  RequestId startRewarded(std::string_view placement, SuccessCallback onSuccess, std::string_view argument = {});

  // While set, placement ads are skipped. Set by the ad-free unlock and the stored ad-free flags.
  void setSuppressed(bool suppressed) { suppressed_ = suppressed; }
  bool suppressed() const { return suppressed_; }

  // Delivers the native answers that arrived before this call. A request answered more than once is
  // resolved by the first answer; later ones are ignored. A callback that throws is logged and the
  // remaining answers are still delivered.
  void service();

  // The simulated native side.
  void setPolicy(RewardPolicy policy) { policy_ = policy; }
  RewardPolicy policy() const { return policy_; }
  // Reports the outcome of a request, delivered at the next service(). Any policy accepts it (a native
  // side may report twice). Returns false, and logs a warning, when the request is not open any more.
  bool answer(RequestId id, bool success);
  // Requests still waiting for their outcome, oldest first.
  std::vector<RequestId> openRequests() const;
  // Whether the request is still waiting for its outcome (false once answered, and for unknown ids).
  bool isOpen(RequestId id) const { return open_.contains(id); }

  const std::vector<AdEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

private:
  struct OpenRequest {
    std::string placement;
    std::string argument;
    SuccessCallback onSuccess;
  };
  struct Answer {
    RequestId id;
    bool success;
  };

  void record(AdEvent event);

  bool suppressed_ = false;
  RewardPolicy policy_ = RewardPolicy::AlwaysSucceed;
  RequestId nextId_ = 1;
  std::map<RequestId, OpenRequest> open_;
  // Answers reported since the last service(), in arrival order.
  std::vector<Answer> answers_;
  std::vector<AdEvent> events_;
};

}  // namespace nm
